#!/usr/bin/env Rscript
# Recomputes, with R, the numbers the report tests print, by the program's formulas, and writes
# the report lines they must appear in to r_expected.txt ("case<TAB>line", tabs inside a line
# written as \t). Run from anywhere:  Rscript tests/analyses/check_reports.R
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))

source(file.path(here, "common.R"))
sets <- read_sets(file.path(here, "datasets.txt"))

out <- character()
emit <- function(case, fmt, ...) {
  # A number that is not finite prints as 計算できません in its field. The fields of the
  # reports are narrower than that text, so it is never padded.
  args <- list(...)
  where <- gregexpr("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]", fmt)
  conversions <- regmatches(fmt, where)[[1]]
  k <- 0
  for (i in seq_along(conversions)) {
    if (conversions[i] == "%%") next
    k <- k + 1
    if (is.numeric(args[[k]]) && !is.finite(args[[k]])) {
      conversions[i] <- "%s"
      args[[k]] <- "計算できません"
    }
  }
  regmatches(fmt, where) <- list(conversions)
  line <- do.call(sprintf, c(list(fmt), args))
  out <<- c(out, paste0(case, "\t", gsub("\t", "\\t", line, fixed = TRUE)))
}

# Median and quartiles see the values rounded to 7 decimals; the quartiles are the (n+1)p rule.
round7 <- function(x) round(x, 7)
quartile <- function(x, p) unname(quantile(round7(x), p, type = 6))

basic <- function(case, x) {
  x <- x[!is.na(x)]
  n <- length(x); m <- mean(x); s <- sd(x)
  emit(case, "個数\t\t%d", n)
  emit(case, "合計値\t\t%.6f", sum(x))
  emit(case, "平均値\t\t%.6f", m)
  emit(case, "最大値\t\t%.6f", max(x))
  emit(case, "最小値\t\t%.6f", min(x))
  emit(case, "中央値\t\t%.6f", median(round7(x)))
  emit(case, "25ﾊﾟｰｾﾝﾀｲﾙ\t%.6f", quartile(x, 0.25))
  emit(case, "75ﾊﾟｰｾﾝﾀｲﾙ\t%.6f", quartile(x, 0.75))
  emit(case, "標準偏差\t%.6f", sqrt(sum((x - m)^2) / n))
  emit(case, "標本標準偏差\t%.6f", s)
  emit(case, "標準誤差\t%.6f", s / sqrt(n))
  z <- (x - m) / s
  emit(case, "歪度\t\t%.6f", n / ((n - 1) * (n - 2)) * sum(z^3))
  emit(case, "尖度\t\t%.6f", n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sum(z^4) -
                              3 * (n - 1)^2 / ((n - 2) * (n - 3)))
}

for (name in c("one_to_four", "one_to_five", "one_to_seven", "three_values", "constant", "heights",
                "noise_x", "million_x"))
  basic(paste0("basic_", name), sets[[name]])

# Frequency table with the suggested settings: k = trunc(sqrt(n)) + 1 within 5..20, limits half a
# class beyond the data; classes [low, high), the last one closed at the upper limit.
dosuu <- function(case, x) {
  x <- x[!is.na(x)]
  k <- min(max(trunc(sqrt(length(x))) + 1, 5), 20)
  h <- (max(x) - min(x)) / (k - 1)
  lower <- as.numeric(sprintf("%.4f", min(x) - h / 2)); upper <- as.numeric(sprintf("%.4f", max(x) + h / 2))
  w <- (upper - lower) / k
  emit(case, "階級数%d", k)
  for (i in 0:(k - 1)) {
    low <- i * w + lower; high <- low + w
    count <- if (i == k - 1) sum(x >= low & x <= upper) else sum(x >= low & x < high)
    emit(case, "%8.4f～%8.4f\t\t%d\t\t%s", low, high, count, strrep("*", count))
  }
}
dosuu("dosuu_heights", sets[["heights"]])

# ---------------------------------------------------------------- t tests and F test
marks <- function(stat, p) {
  if (!is.finite(stat) || !is.finite(p)) "" else if (p < 0.01) "**" else if (p < 0.05) "*" else ""
}
verdict <- function(case, stat, p) {
  line <- if (!is.finite(stat) || !is.finite(p)) "判定：計算できません（分散が０です）"
          else if (p < 0.01) "判定：有意水準１％有意差あり"
          else if (p < 0.05) "判定：有意水準５％有意差あり"
          else "判定：有意水準５％有意差なし"
  emit(case, "%s", line)
}
group_rows <- function(case, cx, x, cy, y) {
  for (g in list(list(cx, x), list(cy, y))) {
    v <- g[[2]]; n <- length(v)
    emit(case, "第%d列\t%d\t\t%9.6f\t%9.6f\t%9.6f", g[[1]], n, mean(v), sd(v), sd(v) / sqrt(n))
  }
}
# Power by the normal-shift approximation, and the sample-size search: the normal start value
# and ten t-refined iterates (each at least 2), the largest kept.
power_unpaired <- function(delta, s, alpha, na, nb) {
  h <- max((na + nb) / 2, 2); lambda <- sqrt(h / 2) * abs(delta) / s; df <- trunc(2 * h - 2)
  pt(qt(alpha / 2, df, lower.tail = FALSE) - lambda, df, lower.tail = FALSE)
}
power_paired <- function(delta, s, alpha, n) {
  lambda <- sqrt(n) * abs(delta) / s
  pt(qt(alpha / 2, n - 1, lower.tail = FALSE) - lambda, n - 1, lower.tail = FALSE)
}
sample_size <- function(delta, s, alpha, beta, groups) {
  ratio <- s / abs(delta)
  z <- qnorm(alpha / 2, lower.tail = FALSE) + qnorm(beta, lower.tail = FALSE)
  n <- max(trunc(groups * ratio^2 * z^2), 2); best <- n
  for (i in 1:10) {
    df <- groups * n - groups
    v <- (qt(alpha / 2, df, lower.tail = FALSE) + qt(beta, df, lower.tail = FALSE)) * ratio
    n <- max(ceiling(groups * v^2), 2); best <- max(best, n)
  }
  best
}
power_lines <- function(case, pw, size) {
  if (pw <= 0.8) emit(case, "power>0.8とするのに必要な標本数はＸ、Ｙそれぞれ%d以上です。", size)
  else emit(case, "%s", "有意水準５％の場合の検出力：power>0.8")
}
t_rows <- function(case, t, df, p1, p2, d, r) {
  emit(case, "%9.6f\t%d\t\t%s\t%5.6f\t%5.6f", t, df, ptext(p2), d, r)
  verdict(case, t, p2)
  emit(case, "%9.6f\t%d\t\t%s", t, df, ptext(p1))
  verdict(case, t, p1)
}

unpaired <- function(case, cx, x, cy, y) {
  x <- x[!is.na(x)]; y <- y[!is.na(y)]
  nx <- length(x); ny <- length(y); vx <- var(x); vy <- var(y)
  group_rows(case, cx, x, cy, y)
  f <- vx / vy
  student <- !is.na(f) && 1 / qf(0.025, ny - 1, nx - 1, lower.tail = FALSE) <= f &&
             f <= qf(0.025, nx - 1, ny - 1, lower.tail = FALSE)
  diff <- abs(mean(x) - mean(y)); sq <- vx * (nx - 1) + vy * (ny - 1)
  d <- diff / sqrt(sq / (nx + ny)); sp <- sqrt(sq / (nx + ny - 2))
  if (student) {
    scale <- sp * sqrt(1 / nx + 1 / ny); t <- diff / scale; df <- nx + ny - 2
    w <- qt(0.025, df, lower.tail = FALSE) * scale
    emit(case, "%s", "Ｆ検定により有意水準５％で母分散が等しいとみなせるので、Student's t-testにより検定します。")
  } else {
    v <- vx / nx + vy / ny; t <- diff / sqrt(v)
    c <- vx / nx / v; df <- if (v > 0) floor(1 / (c^2 / (nx - 1) + (1 - c)^2 / (ny - 1)) + 0.5) else 0
    w <- if (v > 0) qt(0.025, df, lower.tail = FALSE) * sqrt(v) else 0
    emit(case, "%s", "Ｆ検定により有意水準５％で母分散が等しいとみなせないので、Welch's t-testにより検定します。")
    emit(case, "%s", "等分散が仮定できないため、検出力は計算できません。")
  }
  emit(case, "%.6f ～ %.6f", mean(x) - mean(y) - w, mean(x) - mean(y) + w)
  p1 <- if (is.finite(t)) pt(t, df, lower.tail = FALSE) else NaN
  t_rows(case, t, df, p1, 2 * p1, d, sqrt(t^2 / (t^2 + df)))
  if (student && diff != 0)
    for (alpha in c(0.05, 0.1)) power_lines(case, power_unpaired(diff, sp, alpha, nx, ny), sample_size(diff, sp, alpha, 0.2, 2))
}

paired <- function(case, cx, x, cy, y) {
  keep <- !is.na(x) & !is.na(y)
  excluded <- which(is.na(x) != is.na(y))
  x <- x[keep]; y <- y[keep]; n <- length(x)
  group_rows(case, cx, x, cy, y)
  e <- x - y; dbar <- mean(e)
  vd <- var(e)
  t <- if (vd > 1e-28) sqrt(n / vd) * dbar else if (dbar == 0) 0 else sign(dbar) * Inf
  df <- n - 1
  p1 <- if (is.finite(t)) pt(abs(t), df, lower.tail = FALSE) else NaN
  s <- sd(e)
  w <- qt(0.025, df, lower.tail = FALSE) * s / sqrt(n)
  emit(case, "%.6f ～ %.6f", dbar - w, dbar + w)
  t_rows(case, t, df, p1, 2 * p1, abs(dbar) / sqrt((var(x) + var(y)) / 2), sqrt(t^2 / (t^2 + df)))
  if (dbar != 0 && is.finite(t))
    for (alpha in c(0.05, 0.1)) power_lines(case, power_paired(dbar, s, alpha, n), sample_size(dbar, s, alpha, 0.2, 1))
  for (r in excluded) emit(case, "第%2d行", r)
}

ftest <- function(case, x, y) {
  x <- x[!is.na(x)]; y <- y[!is.na(y)]
  f <- var(x) / var(y)
  p <- if (is.finite(f)) pf(f, length(x) - 1, length(y) - 1, lower.tail = FALSE) else NaN
  for (q in c(if (!is.na(p) && p > 0.5) 2 * (1 - p) else 2 * p, if (!is.na(p) && p > 0.5) 1 - p else p)) {
    emit(case, "%d\t\t%d\t\t%9.6f%s\t%s", length(x) - 1, length(y) - 1, f, marks(f, q), ptext(q))
    verdict(case, f, q)
  }
}

two <- list(
  c("equal_steps", "group_a", "group_b"), c("welch", "steady", "spread"),
  c("unequal_sizes", "small_group", "large_group"), c("large_effect", "treated", "control"),
  c("constant", "threes", "fives"), c("noise", "noise_x", "noise_y"), c("million", "million_x", "million_y"))
for (p in two) unpaired(paste0("unpaired_", p[1]), 3, sets[[p[2]]], 7, sets[[p[3]]])
pairs <- list(
  c("before_after", "before", "after"), c("with_gap", "with_gap_x", "with_gap_y"),
  c("identical", "group_a", "group_a"), c("shifted", "group_a", "shifted"),
  c("noise", "noise_y", "noise_w"), c("million", "million_y", "million_w"), c("offset", "offset_x", "offset_y"))
for (p in pairs) paired(paste0("paired_", p[1]), 3, sets[[p[2]]], 7, sets[[p[3]]])
fs <- list(
  c("equal", "group_a", "group_b"), c("welch", "steady", "spread"),
  c("zero_x", "threes", "group_a"), c("zero_y", "group_a", "threes"),
  c("noise", "noise_x", "noise_y"), c("million", "million_x", "million_y"))
for (p in fs) ftest(paste0("f_", p[1]), sets[[p[2]]], sets[[p[3]]])

writeLines(out, file.path(here, "r_expected.txt"), useBytes = TRUE)
