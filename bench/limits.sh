#!/usr/bin/env bash
# Whole-process times of kaldo-batch beside the floor of reading the same file (a program that
# only reads it and converts its numbers with strtod, bench/floor/read_numbers.cpp), and beside
# R computing the same basic statistics. Each pair runs in turn, A B A B ..., after a warm-up;
# the medians and the median of the pairs' ratios are printed with each goal. Needs a release
# build (build/release, or KALDO_BATCH and KALDO_FLOOR as paths); R for its comparison.
#   opening 20000 x 100 text           at most 1.3 x the floor
#   basic statistics of 100 columns     at most 1.5 x the floor, at least 3 x faster than R
#   regression of 15 variables          at most 2 x the floor
#   principal components of 20          at most 2 x the floor
#   opening 1,000,000 x 10 text         at most 1.5 x the floor
set -euo pipefail
cd "$(dirname "$0")/.."
batch=$(realpath "${KALDO_BATCH:-build/release/src/batch/kaldo-batch}")
floor=$(realpath "${KALDO_FLOOR:-build/release/bench/kaldo-floor-read}")
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import random, sys
random.seed(1)
with open(sys.argv[1] + "/wide.csv", "w") as f:
    f.write(",".join(["label"] + [f"c{c}" for c in range(1, 101)]) + "\n")
    for r in range(1, 20001):
        f.write(",".join([f"r{r}"] + [f"{random.gauss(50, 10):.4f}" for _ in range(100)]) + "\n")
with open(sys.argv[1] + "/long.csv", "w") as f:
    f.write(",".join([f"v{c}" for c in range(1, 11)]) + "\n")
    for r in range(1, 1000001):
        f.write(",".join(f"{random.gauss(50, 10):.3f}" for _ in range(10)) + "\n")
PY
: > "$work/empty.klm"
cat > "$work/basic.klm" <<'KLM'
#c = 1;
while (#c <= 100) { selectcell(#c,1)::(#c,1); basic(); #c = #c + 1; }
KLM
cat > "$work/regression.klm" <<'KLM'
setmultiyvalue(1);
#c = 2;
while (#c <= 16) { setmultixvalue(#c,1); #c = #c + 1; }
multireg();
KLM
cat > "$work/components.klm" <<'KLM'
#c = 1;
while (#c <= 20) { setshuseibun(#c,1); #c = #c + 1; }
shuseibun();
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
# The files just written are still going out to the disk; timing meanwhile would measure that.
sync

pair() {  # label, goal text, command A, command B (each one string, split on spaces)
  python3 - "$runs" "$@" <<'PY'
import statistics, subprocess, sys, time
runs, label, goal, a, b = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4].split(), sys.argv[5].split()
def run(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start
for _ in range(2):
    run(a), run(b)
times = [(run(a), run(b)) for _ in range(runs)]
ta, tb = statistics.median(t[0] for t in times), statistics.median(t[1] for t in times)
ratio = statistics.median(t[0] / t[1] for t in times)
print(f"{label:<40} {ta:7.3f} s  vs {tb:7.3f} s   ratio {ratio:5.2f}   goal: {goal}")
PY
}

wide="-q --rows 20000 -o $work/wide.csv"
echo "kaldo-batch beside the floor (medians of $runs, whole processes):"
pair "open 20000 x 100" "<= 1.3" "$batch $wide $work/empty.klm" "$floor $work/wide.csv"
pair "basic statistics, 100 columns" "<= 1.5" "$batch $wide $work/basic.klm" "$floor $work/wide.csv"
pair "regression, 15 variables" "<= 2" "$batch $wide $work/regression.klm" "$floor $work/wide.csv"
pair "principal components, 20 variables" "<= 2" "$batch $wide $work/components.klm" "$floor $work/wide.csv"
pair "open 1,000,000 x 10" "<= 1.5" "$batch -q --rows 1000000 -o $work/long.csv $work/empty.klm" "$floor $work/long.csv"
if command -v Rscript > /dev/null; then
  pair "basic statistics: kaldo-batch / R" "<= 0.33" "$batch $wide $work/basic.klm" "Rscript $work/basic.R $work/wide.csv"
else
  echo "Rscript not found: the comparison with R is left out"
fi
