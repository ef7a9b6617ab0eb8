# Times R's exact Mann-Whitney and signed-rank probabilities for the cases of
# bench/bench_statlib.cpp (the two-sided 5% point), for comparison with the benchmark figures.
# Run:  Rscript tests/statlib/time_pwilcox.R
# Each case runs in a fresh R process, since pwilcox keeps its counts between calls of one size.
five_percent_u <- function(m, n) floor(m * n / 2 - 1.96 * sqrt(m * n * (m + n + 1) / 12))
five_percent_t <- function(n) floor(n * (n + 1) / 4 - 1.96 * sqrt(n * (n + 1) * (2 * n + 1) / 24))
time_case <- function(expr) {
  code <- sprintf("t0 <- proc.time()[['elapsed']]; p <- %s; t1 <- proc.time()[['elapsed']]; cat(sprintf('%%.6g  %%.3f s\\n', p, t1 - t0))", expr)
  cat(sprintf("%-36s", expr))
  system2(file.path(R.home("bin"), "Rscript"), c("-e", shQuote(code)))
}
for (n in c(30, 1000, 10000)) time_case(sprintf("2 * pwilcox(%d, 9, %d)", five_percent_u(9, n), n))
for (n in c(19, 1000)) time_case(sprintf("2 * psignrank(%d, %d)", five_percent_t(n), n))
