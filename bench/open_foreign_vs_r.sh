#!/usr/bin/env bash
# Whole-process time of opening a 20000 x 100 workbook (.xlsx) and SPSS file (.sav) with
# kaldo-batch, beside R's readxl::read_xlsx and haven::read_sav reading the same files, one run
# each under /usr/bin/time. The goal: faster
# than both. The files are written by kaldo-batch itself from a generated CSV (openpyxl would take
# minutes for the .xlsx). Needs a release build (build/release, or KALDO_BATCH=path) and R with
# readxl and haven.
set -euo pipefail
cd "$(dirname "$0")/.."
batch=$(realpath "${KALDO_BATCH:-build/release/src/batch/kaldo-batch}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/data.csv" <<'PY'
import random, sys
random.seed(1)
with open(sys.argv[1], "w") as f:
    f.write(",".join(["label"] + [f"c{c}" for c in range(1, 101)]) + "\n")
    for r in range(1, 20001):
        f.write(",".join([f"r{r}"] + [f"{random.gauss(50, 10):.4f}" for _ in range(100)]) + "\n")
PY
"$batch" -q --rows 20000 -o "$work/data.csv" -e '' -s "$work/data.xlsx" > /dev/null
"$batch" -q --rows 20000 -o "$work/data.csv" -e '' -s "$work/data.sav" > /dev/null
ls -l "$work"/data.*

pair() {  # label, the file, R expression
  echo "== $1"
  local ours="$batch -q --rows 20000 -o $2 -e ''" theirs="Rscript -e 'invisible($3)'"
  /usr/bin/time -f "kaldo-batch %e s, %M KB" sh -c "exec $ours > /dev/null"
  /usr/bin/time -f "R %e s, %M KB" sh -c "$theirs"
}
pair ".xlsx 20000 x 100" "$work/data.xlsx" "readxl::read_xlsx(\"$work/data.xlsx\")"
pair ".sav 20000 x 100" "$work/data.sav" "haven::read_sav(\"$work/data.sav\")"
