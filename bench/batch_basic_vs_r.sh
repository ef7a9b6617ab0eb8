#!/usr/bin/env bash
# Whole-process time of kaldo-batch running basic statistics on all 100 columns of a 20000-row
# sheet, beside Rscript computing the same figures (mean, sd, quartiles by (n+1)p, skewness,
# kurtosis) on the same data, and kaldo-batch reading the file alone. The goal: the statistics
# within twice the time of reading alone, and at least three times faster than R. Needs a release
# build (build/release, or KALDO_BATCH=path) and, for the comparison, R.
set -euo pipefail
cd "$(dirname "$0")/.."
batch=${KALDO_BATCH:-build/release/src/batch/kaldo-batch}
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
cat > "$work/basic.klm" <<'KLM'
#c = 1;
while (#c <= 100) { selectcell(#c,1)::(#c,1); basic(); #c = #c + 1; }
KLM
cat > "$work/basic.R" <<'RS'
d <- read.csv(commandArgs(TRUE)[1])[, -1]
for (x in d) {
  n <- length(x); m <- mean(x); s <- sd(x); q <- quantile(round(x, 7), c(.25, .5, .75), type = 6)
  z <- (x - m) / s
  skew <- n / ((n - 1) * (n - 2)) * sum(z^3)
  kurt <- n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sum(z^4) - 3 * (n - 1)^2 / ((n - 2) * (n - 3))
  cat(sprintf("%d %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", n, sum(x), m, q[1], q[2], q[3], skew, kurt))
}
RS
time_it() { /usr/bin/time -f "%e s wall, %M KB peak" "$@" 2>&1 > /dev/null; }
echo "kaldo-batch (--rows 20000, import alone):"
time_it "$batch" -q --rows 20000 -o "$work/data.csv" -e ''
echo "kaldo-batch (--rows 20000, import + 100 x basic statistics):"
time_it "$batch" -q --rows 20000 -o "$work/data.csv" "$work/basic.klm"
if command -v Rscript > /dev/null; then
  echo "Rscript (read.csv + the same statistics):"
  time_it Rscript "$work/basic.R" "$work/data.csv"
fi
