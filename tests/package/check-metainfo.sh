#!/bin/sh
# Validates the AppStream metadata as software centres read it. Without the validator the check
# is skipped with a message, except under CI=true, where the set-up script installs it.
tool=$(command -v appstreamcli)
if [ -z "$tool" ]; then
  if [ "$CI" = true ]; then echo "appstreamcli is missing (package appstream)"; exit 1; fi
  echo "appstreamcli is not installed (package appstream): the metadata was not checked"
  exit 77
fi
exec "$tool" validate --no-net "$1"
