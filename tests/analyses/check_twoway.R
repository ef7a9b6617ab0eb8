#!/usr/bin/env Rscript
# Recomputes with R the two-way analysis-of-variance reports and writes the blocks of report
# lines they must contain to twoway_expected.txt ("case<TAB>line", tabs inside a line written as
# \t; the lines of one case appear in the report one after another). Balanced designs come from
# aov (with Error() strata for the repeated measures), unbalanced factorial ones from the cell
# means; Tukey's marks from TukeyHSD or ptukey, Bonferroni's from pairwise.t.test or the pooled
# t, Scheffe's from the F distribution, Hotelling's tests from the coefficients of a linear
# model of the successive differences and their covariance (checked against manova).
# Run from anywhere:  Rscript tests/analyses/check_twoway.R
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
source(file.path(here, "common.R"))

sets <- list()
for (line in readLines(file.path(here, "twoway_datasets.txt"), encoding = "UTF-8")) {
  if (!nzchar(line) || startsWith(line, "#") || !grepl(":", line)) next
  cells <- strsplit(trimws(sub("^[^:]*:", "", line)), "[ \t]+")[[1]]
  sets[[sub(":.*$", "", line)]] <- suppressWarnings(as.numeric(ifelse(cells == "_", NA, cells)))
}

out <- character()
emit <- function(case, fmt, ...) {
  line <- if (length(list(...))) sprintf(fmt, ...) else fmt
  out <<- c(out, paste0(case, "\t", gsub("\t", "\\t", line, fixed = TRUE)))
}
marks <- function(p) if (p < 0.01) "**" else if (p < 0.05) "*" else ""
pairmark <- function(p) if (p < 0.01) "**" else if (p < 0.05) "*" else "-"
legend <- "**：１％有意差あり。 *：５％有意差あり。 -：有意差なし。"

head_lines <- function(case) {
  emit(case, "要因\t\t偏差平方和\t自由度\t不偏分散\t分散比\t\t危険率")
  emit(case, strrep("-", 89))
}
effect <- function(case, label, name, s, df, edf, ev) {
  f <- (s / df) / ev; p <- pf(f, df, edf, lower.tail = FALSE)
  emit(case, "%s\tS%s=%7.3f\t%d\tV%s=%7.3f\tF%s=%7.3f%s\t%s", label, name, s, df, name, s / df, name, f, marks(p), ptext(p))
  p
}

# Marks of all pairs of a family from the statistic |m_i - m_j| / sqrt(V (1/n_i + 1/n_j)).
pair_p <- function(method, stat, k, df) {
  switch(method,
    tukey = ptukey(stat * sqrt(2), k, df, lower.tail = FALSE),
    scheffe = pf(stat^2 / (k - 1), k - 1, df, lower.tail = FALSE),
    bonferroni = min(1, 2 * pt(stat, df, lower.tail = FALSE) * k * (k - 1) / 2))
}
family_lines <- function(case, label, numbers, means, n, method, df, v) {
  k <- length(means)
  for (i in 1:(k - 1)) for (j in (i + 1):k) {
    stat <- abs(means[i] - means[j]) / sqrt(v * (1 / n[i] + 1 / n[j]))
    emit(case, "%s%s", sprintf(label, numbers[i], numbers[j]), pairmark(pair_p(method, stat, k, df)))
  }
}
headings <- c(tukey = "[Tukeyの方法", scheffe = "[Scheffeの方法", bonferroni = "[Bonferroniの方法")

# ---------------------------------------------------------------- without repetition

range_case <- function(case, set, c1 = 2, r1 = 3) {
  rows <- sets[grep(paste0("^", set, "_r"), names(sets))]
  x <- do.call(rbind, rows)
  x <- x - round(mean(x))  # sums of squares do not move with the origin
  R <- nrow(x); C <- ncol(x)
  d <- data.frame(y = as.vector(x), row = factor(rep(1:R, C)), col = factor(rep(1:C, each = R)))
  tab <- summary(aov(y ~ row + col, data = d))[[1]]
  se <- tab[3, "Sum Sq"]; dfe <- tab[3, "Df"]; ve <- se / dfe
  a <- paste0(case, ".anova")
  head_lines(a)
  emit(a, "全体変動\tS=%7.3f\t%d", sum(tab[, "Sum Sq"]), sum(tab[, "Df"]))
  effect(a, "因子間変動(行)", "A", tab[1, "Sum Sq"], tab[1, "Df"], dfe, ve)
  effect(a, "因子間変動(列)", "B", tab[2, "Sum Sq"], tab[2, "Df"], dfe, ve)
  emit(a, "誤差変動\tSE=%7.3f\t%d\tVE=%7.3f", se, dfe, ve); emit(a, "")
  # TukeyHSD agrees with ptukey on the rows of this balanced layout.
  hsd <- TukeyHSD(aov(y ~ row + col, data = d))
  stopifnot(abs(hsd$row[, "p adj"][1] - pair_p("tukey", abs(mean(x[1, ]) - mean(x[2, ])) / sqrt(2 * ve / C), R, dfe)) < 1e-6)
  for (byrow in c(TRUE, FALSE)) for (m in names(headings)) {
    cm <- paste0(case, ".", m, if (byrow) "_rows" else "_columns")
    emit(cm, "%s：%s]", headings[[m]], if (byrow) "行方向の因子" else "列方向の因子"); emit(cm, legend); emit(cm, "")
    if (byrow) family_lines(cm, "第%d行 vs. 第%d行：", r1 - 1 + 1:R, rowMeans(x), rep(C, R), m, dfe, ve)
    else family_lines(cm, "第%d列 vs. 第%d列：", c1 - 1 + 1:C, colMeans(x), rep(R, C), m, dfe, ve)
    emit(cm, "")
  }
}

# ---------------------------------------------------------------- two-factor designs

design <- function(set) {
  names <- grep(paste0("^", set, "_a"), names(sets), value = TRUE)
  ai <- as.integer(sub(".*_a([0-9]+)b.*", "\\1", names)); bj <- as.integer(sub(".*b([0-9]+)$", "\\1", names))
  a <- max(ai); b <- max(bj)
  rows <- list()
  for (k in seq_along(names)) {
    v <- sets[[names[k]]]
    rows[[k]] <- data.frame(y = v, A = ai[k], B = bj[k], row = seq_along(v), column = (bj[k] - 1) * a + ai[k])
  }
  d <- do.call(rbind, rows)
  d <- d[!is.na(d$y), ]
  d$cell <- factor(d$column)
  d$Af <- factor(d$A); d$Bf <- factor(d$B)
  list(d = d, a = a, b = b)
}

factorial_case <- function(case, set, balanced) {
  g <- design(set); d <- g$d; a <- g$a; b <- g$b
  n <- tapply(d$y, list(d$A, d$B), length); m <- tapply(d$y, list(d$A, d$B), mean)
  se <- sum((d$y - ave(d$y, d$cell))^2); dfe <- nrow(d) - a * b; ve <- se / dfe
  if (balanced) {
    tab <- summary(aov(y ~ Af * Bf, data = d))[[1]]
    s <- tab[1:3, "Sum Sq"]
    stopifnot(abs(tab[4, "Sum Sq"] - se) < 1e-9)
  } else {
    # Unweighted means: the cell means taken as one observation each, weighted by the harmonic n.
    nh <- a * b / sum(1 / n)
    cm <- data.frame(y = as.vector(m), Af = factor(rep(1:a, b)), Bf = factor(rep(1:b, each = a)))
    s <- nh * c(sum((rowMeans(m) - mean(m))^2) * b, sum((colMeans(m) - mean(m))^2) * a,
                sum(residuals(lm(y ~ Af + Bf, data = cm))^2))
  }
  df <- c(a - 1, b - 1, (a - 1) * (b - 1))
  x <- paste0(case, ".anova")
  head_lines(x)
  emit(x, "全体変動\tS=%7.3f\t%d", sum(s) + se, sum(df) + dfe)
  effect(x, "因子間変動(A)", "A", s[1], df[1], dfe, ve)
  effect(x, "因子間変動(B)", "B", s[2], df[2], dfe, ve)
  pab <- effect(x, "交互作用(A*B)", "AB", s[3], df[3], dfe, ve)
  emit(x, "誤差変動\tSE=%7.3f\t%d\tVE=%7.3f", se, dfe, ve); emit(x, "")
  if (pab >= 0.05) {
    emit(x, "有意水準５％：交互作用なし。"); emit(x, ""); emit(x, "交互作用を誤差項にプールします。"); emit(x, "")
    dfp <- dfe + df[3]; vp <- (se + s[3]) / dfp
    if (balanced) {  # the additive model's residual is the pooled error
      add <- aov(y ~ Af + Bf, data = d)
      stopifnot(abs(deviance(add) / df.residual(add) - vp) < 1e-9)
      hsd <- TukeyHSD(add)
    }
    for (meth in names(headings)) {
      cm <- paste0(case, ".", meth)
      emit(cm, "%s]", headings[[meth]]); emit(cm, legend); emit(cm, "")
      family_lines(cm, "A%d vs. A%d:", 1:a, tapply(d$y, d$A, mean), tapply(d$y, d$A, length), meth, dfp, vp)
      family_lines(cm, "B%d vs. B%d:", 1:b, tapply(d$y, d$B, mean), tapply(d$y, d$B, length), meth, dfp, vp)
      emit(cm, "")
    }
  } else {
    emit(x, "有意水準５％：交互作用あり。"); emit(x, "")
    cells <- d[!duplicated(d$column), ]
    cells <- cells[order(cells$column), ]
    means <- tapply(d$y, d$column, mean); counts <- tapply(d$y, d$column, length)
    hsd <- TukeyHSD(aov(y ~ cell, data = d))$cell[, "p adj"]
    bon <- pairwise.t.test(d$y, d$cell, p.adjust.method = "bonferroni", pool.sd = TRUE)$p.value
    for (meth in names(headings)) {
      cm <- paste0(case, ".", meth)
      emit(cm, "%s]", headings[[meth]]); emit(cm, legend); emit(cm, "")
      k <- length(means)
      for (i in 1:(k - 1)) for (j in (i + 1):k) {
        p <- switch(meth, tukey = hsd[[sprintf("%d-%d", j, i)]], bonferroni = bon[j - 1, i],
                    scheffe = pair_p("scheffe", abs(means[i] - means[j]) / sqrt(ve * (1 / counts[i] + 1 / counts[j])), k, dfe))
        emit(cm, "第%d列 vs. 第%d列:%s", i, j, pairmark(p))
      }
      emit(cm, "")
    }
  }
}

repeated_case <- function(case, set, balanced) {
  g <- design(set); d <- g$d; a <- g$a; b <- g$b
  d$subject <- factor(paste(d$A, d$row))
  if (balanced) {
    s <- summary(aov(y ~ Af * Bf + Error(subject / Bf), data = d))
    t1 <- s[["Error: subject"]][[1]]; t2 <- s[["Error: subject:Bf"]][[1]]
    se1 <- t1[2, "Sum Sq"]; dfe1 <- t1[2, "Df"]; se2 <- t2[3, "Sum Sq"]; dfe2 <- t2[3, "Df"]
    x <- paste0(case, ".anova")
    head_lines(x)
    emit(x, "全体変動\tS=%7.3f\t%d", sum(t1[, "Sum Sq"]) + sum(t2[, "Sum Sq"]), sum(t1[, "Df"]) + sum(t2[, "Df"]))
    pa <- effect(x, "因子間変動(A)", "A", t1[1, "Sum Sq"], t1[1, "Df"], dfe1, se1 / dfe1)
    emit(x, "１次誤差\tSE1=%7.3f\t%d\tVE1=%7.3f\tFE1=%7.3f", se1, dfe1, se1 / dfe1, (se1 / dfe1) / (se2 / dfe2))
    pb <- effect(x, "因子間変動(B)", "B", t2[1, "Sum Sq"], t2[1, "Df"], dfe2, se2 / dfe2)
    pab <- effect(x, "交互作用(A*B)", "AB", t2[2, "Sum Sq"], t2[2, "Df"], dfe2, se2 / dfe2)
    emit(x, "２次誤差\tSE2=%7.3f\t%d\tVE2=%7.3f", se2, dfe2, se2 / dfe2); emit(x, "")
    emit(x, "[判定]")
    level <- function(p) if (p < 0.01) "有意水準１％で" else "有意水準５％で"
    if (pab < 0.05) emit(x, "%s交互作用あり。", level(pab)) else {
      emit(x, "有意水準５％で交互作用なし。")
      emit(x, "因子Ａの間に%s有意差%s。", level(pa), if (pa < 0.05) "あり" else "なし")
      emit(x, "因子Ｂの間に%s有意差%s。", level(pb), if (pb < 0.05) "あり" else "なし")
    }
  } else {
    # The error strata do not depend on how the effects are weighted.
    sub <- aov(y ~ subject + Bf + Af:Bf, data = d)
    tab <- summary(aov(y ~ Af + subject + Af:Bf, data = d))[[1]]
    se1 <- sum((ave(d$y, d$subject) - ave(d$y, d$Af))^2); dfe1 <- nlevels(d$subject) - a
    se2 <- deviance(sub); dfe2 <- df.residual(sub)
    emit(paste0(case, ".se2"), "２次誤差\tSE2=%7.3f\t%d\tVE2=%7.3f", se2, dfe2, se2 / dfe2)
    emit(paste0(case, ".se1"), "１次誤差\tSE1=%7.3f\t%d\tVE1=%7.3f\tFE1=%7.3f", se1, dfe1, se1 / dfe1, (se1 / dfe1) / (se2 / dfe2))
  }
  if (a != 2) {
    emit(paste0(case, ".hotelling"), ""); emit(paste0(case, ".hotelling"), "因子Ａが３水準以上ですので、HotellingのT2検定は行えません。")
    return(invisible())
  }
  w <- reshape(d[, c("y", "Af", "Bf", "subject")], idvar = c("subject", "Af"), timevar = "Bf", direction = "wide")
  y <- as.matrix(w[, paste0("y.", 1:b)])
  contrast <- y[, -b, drop = FALSE] - y[, -1, drop = FALSE]
  grp <- factor(w$Af)
  nn <- nrow(y)
  h <- paste0(case, ".hotelling")
  verdict <- function(p, both) {
    if (both) emit(h, if (p < 0.01) "有意水準５％有意差あり １％有意差あり" else if (p < 0.05) "有意水準５％有意差あり １％有意差なし" else "有意水準５％有意差なし １％有意差なし")
    else emit(h, if (p < 0.01) "有意水準１％有意差あり" else if (p < 0.05) "有意水準５％有意差あり" else "有意水準５％有意差なし")
    emit(h, "")
  }
  t2_lines <- function(title, t2, df1, df2, both) {
    f <- t2 * df2 / ((nn - 2) * df1)
    emit(h, title); emit(h, "")
    emit(h, "HotellingのT2統計量：%.3f", t2)
    p <- pf(f, df1, df2, lower.tail = FALSE)
    emit(h, if (p < 1e-4) sprintf("F=%.3f  p<0.0001", f) else sprintf("F=%.3f  p=%.4f", f, p))
    verdict(p, both)
  }
  # Under sum contrasts the group term of the successive differences is half the difference of
  # the two profiles' slopes and the intercept their unweighted mean; each is tested by its
  # Wald statistic, which is Hotelling's T2.
  fit <- lm(contrast ~ grp, contrasts = list(grp = "contr.sum"))
  wald <- function(term) {
    at <- grepl(term, colnames(vcov(fit)), fixed = TRUE)
    b <- as.matrix(coef(fit))[term, ]
    drop(t(b) %*% solve(vcov(fit)[at, at, drop = FALSE]) %*% b)
  }
  if (b > 2) {  # manova agrees on the parallelism
    hl <- summary(manova(contrast ~ grp), test = "Hotelling-Lawley")$stats
    stopifnot(abs(hl["grp", "approx F"] - wald("grp1") * (nn - b) / ((nn - 2) * (b - 1))) < 1e-8)
  }
  emit(h, ""); emit(h, ""); emit(h, "[HotellingのT2検定]"); emit(h, "")
  t2_lines("[1]平行性の検定", wald("grp1"), b - 1, nn - b, FALSE)
  tt <- t.test(rowSums(y) ~ grp, var.equal = TRUE)
  t2_lines("[2]因子Ａのレベルの差の検定", unname(tt$statistic)^2, 1, nn - 2, FALSE)
  t2_lines("[3]繰り返し測定間の平均の差の検定", wald("(Intercept)"), b - 1, nn - b, TRUE)
}

range_case("twoway_growth", "growth")
range_case("twoway_far", "far")
factorial_case("factorial_doses", "doses", TRUE)
factorial_case("factorial_cross", "cross", TRUE)
factorial_case("factorial_uneven", "uneven", FALSE)
repeated_case("repeated_visits", "visits", TRUE)
repeated_case("repeated_sizes", "sizes", FALSE)
repeated_case("repeated_trio", "trio", TRUE)
repeated_case("repeated_pair", "pair", TRUE)

writeLines(out, file.path(here, "twoway_expected.txt"), useBytes = TRUE)
