#!/bin/sh
# Feeds every golden R script to R, the way a user pastes it, and records what R printed in
# results.txt next to this file. A script passes when R reads it to the end without an error:
# the line appended after it must print. The C++ tests do not need R; run this by hand after
# changing a golden script:  tests/rscript/run_scripts.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../data/rscripts"
out="$here/results.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
: > "$out"
for script in "$scripts"/*.R; do
    name=$(basename "$script" .R)
    # The clipboard holds CP932 with CR LF; a Linux R session reads UTF-8 with LF.
    iconv -f CP932 -t UTF-8 "$script" | tr -d '\r' > "$work/$name.R"
    printf '\ncat("END OF SCRIPT\\n")\n' >> "$work/$name.R"
    printf '==== %s\n' "$name" >> "$out"
    (cd "$work" && LANG=C.UTF-8 LC_ALL=C.UTF-8 Rscript --vanilla "$name.R") > "$work/$name.out" 2>&1
    status=$?
    cat "$work/$name.out" >> "$out"
    if [ $status -ne 0 ] || [ "$(tail -n 1 "$work/$name.out")" != "END OF SCRIPT" ]; then
        printf '**** %s FAILED (exit %d)\n' "$name" $status >> "$out"
        echo "FAILED: $name" >&2
        failed=1
    fi
done
exit $failed
