#!/usr/bin/env Rscript
# Recomputes with R the numbers of the rank, contingency, goodness-of-fit, Bartlett and outlier
# reports, holds the program's formulas against R's own tests where the two should agree, and
# writes the report lines they must appear in to rank_expected.txt ("case<TAB>line", tabs inside
# a line written as \t). Run from anywhere:  Rscript tests/analyses/check_rank.R
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))

source(file.path(here, "common.R"))
sets <- read_sets(file.path(here, "rank_datasets.txt"))

out <- character()
emit <- function(case, fmt, ...) {
  line <- gsub("Inf", "inf", gsub("NaN", "nan", sprintf(fmt, ...), fixed = TRUE), fixed = TRUE)
  out <<- c(out, paste0(case, "\t", gsub("\t", "\\t", line, fixed = TRUE)))
}
same <- function(a, b, what) {
  ok <- isTRUE(all.equal(unname(a), unname(b), tolerance = 1e-9))
  if (!ok) stop(sprintf("%s: formula %.12g, R %.12g", what, a, b))
}
words <- function(p) if (p < 0.01) "有意水準１％有意差あり" else if (p < 0.05) "有意水準５％有意差あり" else "有意水準５％有意差なし"
zsum <- qnorm(0.025, lower.tail = FALSE) + qnorm(0.2, lower.tail = FALSE)
noether_p <- function(p) if (abs(p - 0.5) < 1e-28) 0.50001 else p

# Exact p values conditional on the ties: the null distribution of the sum of a random choice of
# the observed mid-ranks (doubled, to keep them whole), by a plain count over one rank at a time,
# checked against enumerating every choice where there are few enough. Twice the smaller tail.
signed_rank_exact <- function(r, t) {
  r2 <- round(2 * r); top <- round(2 * t)
  ways <- c(1, rep(0, top))                      # ways[s + 1]: sign patterns with W+ = s so far
  for (a in r2) ways <- ways + c(rep(0, a), ways)[seq_along(ways)]
  p <- sum(ways) / 2^length(r2)
  if (length(r2) <= 16) {
    sums <- 0; for (a in r2) sums <- c(sums, sums + a)
    same(p, mean(sums <= top), "signed-rank enumeration")
  }
  min(1, 2 * p)
}
rank_sum_exact <- function(r, m, w) {
  r2 <- round(2 * r); n <- length(r2); w2 <- round(2 * w)
  mid <- m * sum(r2) / n
  if (w2 > mid) { r2 <- 2 * (n + 1) - r2; w2 <- round(2 * m * (n + 1) - w2) }
  if (w2 == mid) return(1)
  ways <- matrix(0, m + 1, w2 + 1); ways[1, 1] <- 1   # ways[k + 1, s + 1]: k ranks with sum s
  for (a in r2) for (k in m:1) if (a <= w2) ways[k + 1, (a + 1):(w2 + 1)] <- ways[k + 1, (a + 1):(w2 + 1)] + ways[k, 1:(w2 + 1 - a)]
  p <- sum(ways[m + 1, ]) / choose(n, m)
  if (choose(n, m) <= 1e6) same(p, mean(colSums(matrix(r2[combn(n, m)], nrow = m)) <= w2), "rank-sum enumeration")
  min(1, 2 * p)
}

# ---------------------------------------------------------------- signed-rank test
signed_rank <- function(case, x, y) {
  keep <- !is.na(x) & !is.na(y); x <- x[keep]; y <- y[keep]
  # The program ranks values rounded to 7 decimals, which also makes equal differences tie.
  d <- round(x - y, 7); N <- length(d); nz <- d[d != 0]; n <- length(nz)
  r <- rank(abs(nz)); tp <- sum(r[nz > 0]); tm <- sum(r[nz < 0]); t <- if (tm < tp) tm else tp
  ties <- as.vector(table(abs(nz)))
  v <- n * (n + 1) * (2 * n + 1) / 24 - sum(ties^3 - ties) / 48
  z <- abs(t - n * (n + 1) / 4) / sqrt(v); pa <- 2 * pnorm(z, lower.tail = FALSE)
  same(pa, suppressWarnings(wilcox.test(d, exact = FALSE, correct = FALSE))$p.value, case)
  emit(case, "U-Value：%6.1f", t)
  emit(case, "Tied Z-Value：%6.4f", z)
  if (n < 20) {
    pe <- signed_rank_exact(r, t)
    if (all(ties == 1)) same(pe, min(1, 2 * psignrank(trunc(t), n)), case)
    if (all(ties == 1) && n == N) same(pe, wilcox.test(d, exact = TRUE)$p.value, case)
    emit(case, "同順位補正後の危険率：p=%5.4f", pa)
    emit(case, "危険率：%s", ptext(pe))
    emit(case, "両側検定：%s", words(pe))
  } else {
    emit(case, "同順位補正後の危険率：%s", ptext(pa))
    emit(case, "両側検定：%s", words(pa))
  }
  emit(case, "効果量r=%5.6f", z / sqrt(N))
  # Tied pairs count as half: no difference at all is no effect.
  s <- outer(d, d, "+"); s <- (s > 0) + 0.5 * (s == 0)
  sup <- mean(s[upper.tri(s)])
  m <- trunc(zsum^2 / (3 * (noether_p(sup) - 0.5)^2))
  if (m < N) emit(case, "%s", "有意水準５％の場合の検出力：power>0.8")
  else emit(case, "power>0.8とするのに必要な標本数はＸ、Ｙそれぞれ%d以上です。", m)
}
signed_rank("sr_exact", sets$bp_before, sets$bp_after)
signed_rank("sr_approx", sets$bp_before, sets$bp_after20)
signed_rank("sr_gap", sets$gap_before, sets$gap_after)
signed_rank("sr_noshift", sets$noshift_x, sets$noshift_y)
signed_rank("sr_tied", sets$tied_before, sets$tied_after)

# ---------------------------------------------------------------- Mann-Whitney U test
rank_sum <- function(case, x, y) {
  nx <- length(x); ny <- length(y); nt <- nx + ny
  all <- round(c(x, y), 7); r <- rank(all); rx <- sum(r[1:nx])
  u1 <- rx - nx * (nx + 1) / 2; u2 <- nx * ny - u1
  w <- if (nx > ny) nx * ny - u1 + ny * (ny + 1) / 2 else rx
  t3 <- sum(as.vector(table(all))^3)
  v <- (nt^3 - t3) * nx * ny / 12 / nt / (nt - 1)
  z <- (rx - nx * (nt + 1) / 2) / sqrt(v); up <- pnorm(z, lower.tail = FALSE)
  pa <- 2 * min(up, 1 - up)
  if (is.finite(z)) same(pa, suppressWarnings(wilcox.test(x, y, exact = FALSE, correct = FALSE))$p.value, case)
  emit(case, "U1-Value=%6.1f", u1); emit(case, "U2-Value=%6.1f", u2); emit(case, "W-Value=%6.1f", w)
  emit(case, "同順位補正後の危険率：p=%5.4f", pa)
  if (min(nx, ny) <= 9) {
    pe <- if (nx <= ny) rank_sum_exact(r, nx, rx) else rank_sum_exact(r, ny, nt * (nt + 1) / 2 - rx)
    if (length(unique(all)) == nt) same(pe, min(1, 2 * pwilcox(trunc(min(u1, u2)), nx, ny)), case)
    if (length(unique(all)) == nt) same(pe, wilcox.test(x, y, exact = TRUE)$p.value, case)
    emit(case, "危険率：%s", ptext(pe))
    emit(case, "両側検定：%s", words(pe))
  } else if (is.finite(z)) {
    emit(case, "両側検定：%s", words(pa))
  }
  sup <- mean(outer(x, y, ">") + 0.5 * outer(x, y, "=="))
  cc <- nx / nt
  m <- trunc(zsum^2 / (12 * cc * (1 - cc) * (noether_p(sup) - 0.5)^2))
  if (m >= nt) emit(case, "power>0.8とするのに必要な標本数はＸ、Ｙの合計%d以上です。", m)
  else emit(case, "%s", "有意水準５％の場合の検出力：power>0.8")
}
rank_sum("mw_nine_twelve", sets$rt_nine, sets$rt_twelve)
rank_sum("mw_twelve_nine", sets$rt_twelve, sets$rt_nine)
rank_sum("mw_ten_ten", sets$scores_a, sets$scores_b)
rank_sum("mw_noshift", sets$noshift_x, sets$noshift_y)
rank_sum("mw_tied", sets$tied_nine, sets$tied_twelve)
rank_sum("mw_nine_thirty", sets$rt_nine, c(sets$rt_twelve, sets$rt_twelve + 0.005, sets$rt_nine[1:6] + 0.001))

# ---------------------------------------------------------------- multi-group rank tests
pair_lines <- function(case, cols, stat, c1, c5, p) {
  k <- length(cols)
  for (i in 1:(k - 1)) for (j in (i + 1):k) {
    s <- stat(i, j)
    mark <- if (s > c1 && p < 0.01) "**" else if (s > c5) "*" else "-"
    emit(case, "第%d列 vs. 第%d列：%s", cols[i], cols[j], mark)
  }
}
omnibus <- function(case, p) {
  emit(case, "同順位補正後の%s", ptext(p))
  emit(case, "%s", words(p))
}

kruskal <- function(case, groups, cols) {
  k <- length(groups); n <- sapply(groups, length); N <- sum(n)
  all <- round(unlist(groups), 7); r <- rank(all); g <- rep(seq_len(k), n)
  R <- tapply(r, g, sum); ties <- as.vector(table(all))
  h <- (12 / (N * (N + 1)) * sum(R^2 / n) - 3 * (N + 1)) / (1 - sum(ties^3 - ties) / (N^3 - N))
  kt <- kruskal.test(groups); same(h, kt$statistic, case); p <- kt$p.value
  emit(case, "H=%.6f", h); omnibus(case, p)
  s <- N * (N + 1) / 2 - sum(ties^3 - ties) / (2 * (N - 1)); d <- (N^3 - sum(ties^3)) / 12; mr <- R / n
  if (all(n * k == N))
    pair_lines(case, cols, function(i, j) abs(mr[i] - mr[j]) / sqrt((n[i] + n[j]) * s / (6 * n[i] * n[j])),
               qtukey(0.99, k, Inf) / sqrt(2), qtukey(0.95, k, Inf) / sqrt(2), p)
  pair_lines(case, cols, function(i, j) n[i] * n[j] * (N - 1) * (mr[i] - mr[j])^2 / (n[i] + n[j]) / d,
             qchisq(0.99, k - 1), qchisq(0.95, k - 1), p)
}
kruskal("kw_fertiliser", list(sets$fert_a, sets$fert_b, sets$fert_c), c(2, 3, 4))
kruskal("kw_four", list(sets$g4_a, sets$g4_b, sets$g4_c, sets$g4_d), c(2, 3, 4, 5))

friedman <- function(case, groups, cols) {
  m <- do.call(cbind, groups); m <- m[complete.cases(m), , drop = FALSE]
  n <- nrow(m); k <- ncol(m)
  r <- t(apply(m, 1, rank)); R <- colSums(r)
  a <- sum(r^2); b <- sum(R^2); cc <- n^2 * k * (k + 1)^2 / 4; d <- n * k * (k + 1)^2 / 4
  chi <- (k - 1) * (b - cc) / (a - d)
  ft <- friedman.test(m); same(chi, ft$statistic, case); p <- ft$p.value
  emit(case, "統計量（カイ２乗）：%.6f", chi); omnibus(case, p)
  s <- sum((R / n - (k + 1) / 2)^2); w <- chi / (2 * s)
  gap <- function(i, j) R[i] / n - R[j] / n
  pair_lines(case, cols, function(i, j) sqrt(2 * gap(i, j)^2 * w), qtukey(0.99, k, Inf), qtukey(0.95, k, Inf), p)
  pair_lines(case, cols, function(i, j) gap(i, j)^2 * w, qchisq(0.99, k - 1), qchisq(0.95, k - 1), p)
  for (row in which(!complete.cases(do.call(cbind, groups)))) emit(case, "第%2d行", row)
}
friedman("fr_tasting", list(sets$taste_1, sets$taste_2, sets$taste_3, sets$taste_4), c(2, 3, 4, 5))
friedman("fr_edge", list(sets$edge_a, sets$edge_b, sets$edge_c), c(2, 3, 4))

# ---------------------------------------------------------------- contingency tables
verdict_h <- function(case, p) {
  emit(case, "%s", if (p < 0.01) "判定：有意水準５％仮説を棄却 １％仮説を棄却"
                   else if (p < 0.05) "判定：有意水準５％仮説を棄却 １％仮説を採択"
                   else "判定：有意水準５％仮説を採択 １％仮説を採択")
}
marks <- function(p) if (p < 0.01) "**" else if (p < 0.05) "*" else ""
chi_square <- function(case, m) {
  df <- (nrow(m) - 1) * (ncol(m) - 1); total <- sum(m)
  if (all(dim(m) == 2)) {
    x0 <- chisq.test(m, correct = FALSE)$statistic; ct <- suppressWarnings(chisq.test(m, correct = TRUE))
    x <- ct$statistic; p <- ct$p.value
    emit(case, "%d\t%9.6f%s\tp=%5.4f", df, x0, marks(p), pchisq(x0, 1, lower.tail = FALSE))
    emit(case, "%d\t%9.6f%s\t%s\tYatesの補正後", df, x, marks(p), ptext(p))
    emit(case, "効果量φ=%5.6f", sqrt(x / total))
  } else {
    ct <- suppressWarnings(chisq.test(m)); x <- ct$statistic; p <- ct$p.value
    emit(case, "%d\t%9.6f%s\t%s", df, x, marks(p), ptext(p))
    emit(case, "Cramer's V=%5.6f", sqrt(x / ((min(dim(m)) - 1) * total)))
  }
  verdict_h(case, p)
}
chi_square("chi_ten_to_forty", matrix(c(10, 30, 20, 40), 2))
chi_square("chi_small_cross", matrix(c(5, 5, 5, 6), 2))
chi_square("chi_three_by_four", matrix(c(22, 14, 9, 31, 18, 12, 15, 20, 25, 8, 12, 30), 3))

fisher_one_sided <- function(a, b, c, d) {
  r1 <- a + b; c1 <- a + c; N <- a + b + c + d
  pr <- function(x) if (x < 0 || r1 - x < 0 || c1 - x < 0 || N - r1 - c1 + x < 0) 0 else dhyper(x, r1, N - r1, c1)
  p0 <- pr(a); step <- if (pr(a - 1) <= p0 * (1 + 1e-7)) -1 else 1
  s <- p0; x <- a + step
  while (pr(x) > 0) { s <- s + pr(x); x <- x + step }
  s
}
fisher <- function(case, a, b, c, d) {
  m <- matrix(c(a, c, b, d), 2)
  p2 <- fisher.test(m)$p.value; p1 <- fisher_one_sided(a, b, c, d)
  less <- fisher.test(m, alternative = "less")$p.value; greater <- fisher.test(m, alternative = "greater")$p.value
  if (abs(p1 - less) > 1e-12 && abs(p1 - greater) > 1e-12) stop(paste(case, "one-sided p is neither tail"))
  emit(case, "両側確率：%s", ptext(p2)); verdict_h(case, p2)
  emit(case, "片側確率：%s", ptext(p1)); verdict_h(case, p1)
}
fisher("fisher_tea", 3, 1, 1, 3)
fisher("fisher_zero", 0, 7, 5, 3)
fisher("fisher_balanced", 5, 5, 5, 5)
fisher("fisher_clinic", 12, 5, 3, 14)
fisher("fisher_mirror", 2, 3, 3, 2)

goodness <- function(case, o, e) {
  x2 <- sum((o - e)^2 / e); df <- length(o) - 1; p <- pchisq(x2, df, lower.tail = FALSE)
  if (abs(sum(o) - sum(e)) < 1e-9) same(x2, chisq.test(o, p = e / sum(e))$statistic, case)
  emit(case, "%d\t%9.6f%s\t%s", df, x2, marks(p), ptext(p)); verdict_h(case, p)
}
goodness("fit_peas", sets$peas_observed, sets$peas_expected)

bartlett <- function(case, groups) {
  bt <- bartlett.test(groups)
  emit(case, "B=%6.6f", bt$statistic)
  p <- bt$p.value
  emit(case, "%s", ptext(p))
  emit(case, "%s", if (p < 0.01) "有意水準１％で少なくとも１つの水準の母分散は異なる。"
                   else if (p < 0.05) "有意水準５％で少なくとも１つの水準の母分散は異なる。"
                   else "有意水準５％で母分散は互いに等しいと仮定できる。")
}
bartlett("bartlett_fill", list(sets$fill_a, sets$fill_b, sets$fill_c))

# ---------------------------------------------------------------- outlier tests
outliers <- function(case, x, column, population) {
  rows <- which(!is.na(x)); v <- x[rows]; n <- length(v); m <- mean(v)
  s <- if (population) sqrt(sum((v - m)^2) / n) else sd(v)
  if (population) {
    stat <- function(tau) sqrt(n - 2) * tau / sqrt(n - 1 - tau^2)
    c1 <- qt(0.01, n - 2, lower.tail = FALSE); c5 <- qt(0.05, n - 2, lower.tail = FALSE)
  } else {
    stat <- function(g) g
    crit <- function(a) { t <- qt(a / n, n - 2, lower.tail = FALSE); (n - 1) / sqrt(n) * sqrt(t^2 / (n - 2 + t^2)) }
    c1 <- crit(0.01); c5 <- crit(0.05)
  }
  judge <- function(label, row, value, st) {
    emit(case, "%s(C%dR%d)\t%8.4f", label, column, row, value)
    emit(case, "%s", if (st > c1) "有意水準１％で棄却できます。" else if (st > c5) "有意水準５％で棄却できます。１％で棄却できません。"
                     else "有意水準５％で棄却できません。")
  }
  judge("最大値", rows[max(which(v == max(v)))], max(v), stat((max(v) - m) / s))
  judge("最小値", rows[min(which(v == min(v)))], min(v), stat((m - min(v)) / s))
}
outliers("thompson_lengths", sets$lengths, 4, TRUE)
outliers("grubbs_lengths", sets$lengths, 4, FALSE)
outliers("grubbs_three", sets$three_values, 4, FALSE)

writeLines(out, file.path(here, "rank_expected.txt"), useBytes = TRUE)
