#!/usr/bin/env Rscript
# Recomputes with R the analysis-of-variance reports of the one-way tests and writes the blocks
# of report lines they must contain to anova_expected.txt ("case<TAB>line", tabs inside a line
# written as \t; the lines of one case appear in the report one after another). The sums of
# squares come from aov, Tukey's marks from TukeyHSD, Bonferroni's and Holm's from
# pairwise.t.test or p.adjust, Dunnett's from the distribution of the largest of the correlated
# t statistics integrated here. Run from anywhere:  Rscript tests/analyses/check_anova.R
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))

source(file.path(here, "common.R"))
sets <- read_sets(file.path(here, "anova_datasets.txt"))

out <- character()
emit <- function(case, fmt, ...) {
  line <- if (length(list(...))) sprintf(fmt, ...) else fmt
  out <<- c(out, paste0(case, "\t", gsub("\t", "\\t", line, fixed = TRUE)))
}

marks <- function(p) if (p < 0.01) "**" else if (p < 0.05) "*" else ""
pairmark <- function(p) if (p < 0.01) "**" else if (p < 0.05) "*" else "-"
legend <- "**：１％有意差あり。 *：５％有意差あり。 -：有意差なし。"
rule <- strrep("-", 89)

verdict <- function(case, p) {
  emit(case, if (p < 0.01) "有意水準５％有意差あり １％有意差あり"
             else if (p < 0.05) "有意水準５％有意差あり １％有意差なし"
             else "有意水準５％有意差なし １％有意差なし")
}

# P(max |T_i| > d) for p statistics T_i = (Z_i - Z_0) / (sqrt(2) S), S^2 a chi-square over df.
dunnett_p <- function(d, p, df) {
  inner <- function(s) sapply(s, function(si) integrate(function(z)
    dnorm(z) * (pnorm(z + sqrt(2) * d * si) - pnorm(z - sqrt(2) * d * si))^p, -Inf, Inf,
    rel.tol = 1e-10)$value)
  dens <- function(s) exp(log(2) + (df / 2) * log(df / 2) - lgamma(df / 2) + (df - 1) * log(s) - df * s^2 / 2)
  1 - integrate(function(s) dens(s) * inner(s), 0, Inf, rel.tol = 1e-10)$value
}

# Blocks of the comparisons from a p value per pair (pairs i < j, i outer).
pairs_block <- function(case, heading, cols, pvalue) {
  emit(case, heading); emit(case, legend); emit(case, "")
  k <- length(cols)
  for (i in 1:(k - 1)) for (j in (i + 1):k)
    emit(case, "第%d列 vs. 第%d列:%s", cols[i], cols[j], pairmark(pvalue(i, j)))
  emit(case, "")
}

dunnett_block <- function(case, cols, control, means, n, dfe, ve) {
  emit(case, "[Dunnettの方法]--コントロール群:第%d列", cols[control]); emit(case, legend); emit(case, "")
  for (i in seq_along(cols)[-control]) {
    stat <- abs(means[control] - means[i]) / sqrt(2 * ve / n)
    emit(case, "第%d列 vs. 第%d列:%s", cols[control], cols[i], pairmark(dunnett_p(stat, length(cols) - 1, dfe)))
  }
  emit(case, "")
}

factorial <- function(case, names, cols, control = 1) {
  y <- unlist(lapply(names, function(n) sets[[n]]))
  g <- factor(rep(seq_along(names), sapply(names, function(n) length(sets[[n]]))))
  fit <- aov(y ~ g)
  tab <- summary(fit)[[1]]
  sa <- tab[1, "Sum Sq"]; se <- tab[2, "Sum Sq"]; dfa <- tab[1, "Df"]; dfe <- tab[2, "Df"]
  f <- tab[1, "F value"]; p <- tab[1, "Pr(>F)"]; ve <- se / dfe
  a <- paste0(case, ".anova")
  emit(a, "要因\t\t偏差平方和\t自由度\t不偏分散\t分散比\t\t危険率\t\tη2"); emit(a, rule)
  emit(a, "全体変動\tS=%7.3f\t%d", sum((y - mean(y))^2), length(y) - 1)
  emit(a, "因子間変動\tSA=%7.3f\t%d\tVA=%7.2f\tFA=%7.3f%s\t%s\t\t%5.6f", sa, dfa, sa / dfa, f, marks(p), ptext(p), sa / (sa + se))
  emit(a, "誤差変動\tSE=%7.3f\t%d\tVE=%7.3f", se, dfe, ve); emit(a, "")
  verdict(a, p)

  k <- length(names); means <- tapply(y, g, mean); n <- tapply(y, g, length)
  tk <- TukeyHSD(fit)$g[, "p adj"]
  pairs_block(paste0(case, ".tukey"), "[Tukeyの方法]", cols, function(i, j) tk[[paste0(j, "-", i)]])
  pairs_block(paste0(case, ".scheffe"), "[Scheffeの方法]", cols, function(i, j) {
    stat <- abs(means[i] - means[j]) / sqrt(ve * (1 / n[i] + 1 / n[j]))
    pf(stat^2 / (k - 1), k - 1, dfe, lower.tail = FALSE)
  })
  bon <- pairwise.t.test(y, g, p.adjust.method = "bonferroni", pool.sd = TRUE)$p.value
  pairs_block(paste0(case, ".bonferroni"), "[Bonferroniの方法]", cols, function(i, j) bon[j - 1, i])
  holm <- pairwise.t.test(y, g, p.adjust.method = "holm", pool.sd = TRUE)$p.value
  pairs_block(paste0(case, ".holm"), "[Holmの方法]", cols, function(i, j) holm[j - 1, i])
  if (length(unique(n)) == 1) dunnett_block(paste0(case, ".dunnett"), cols, control, means, n[1], dfe, ve)
}

# Columns as treatments, complete rows as blocks; the Hotelling T2 of the column differences.
repeated <- function(case, names, cols, control = 1, icc = FALSE) {
  x <- sapply(names, function(n) sets[[n]])
  x <- x[complete.cases(x), , drop = FALSE]
  b <- nrow(x); k <- ncol(x)
  y <- as.vector(x); cond <- factor(rep(1:k, each = b)); subj <- factor(rep(1:b, k))
  tab <- summary(aov(y ~ cond + subj))[[1]]
  sa <- tab[1, "Sum Sq"]; sb <- tab[2, "Sum Sq"]; se <- tab[3, "Sum Sq"]
  dfa <- k - 1; dfb <- b - 1; dfe <- dfa * dfb
  va <- sa / dfa; vb <- sb / dfb; ve <- se / dfe; p <- tab[1, "Pr(>F)"]
  a <- paste0(case, ".anova")
  emit(a, "要因\t\t偏差平方和\t自由度\t不偏分散\t分散比\t\t危険率\t\tη2"); emit(a, rule)
  emit(a, "全体変動\tS=%7.3f\t%d", sa + sb + se, dfa + dfb + dfe)
  emit(a, "因子間変動\tSA=%7.3f\t%d\tVA=%7.3f\tFA=%7.3f%s\t%s\t\t%5.6f", sa, dfa, va, va / ve, marks(p), ptext(p), sa / (sa + sb + se))
  emit(a, "ブロック間変動\tSB=%7.3f\t%d\tVB=%7.3f\tFB=%7.3f", sb, dfb, vb, vb / ve)
  emit(a, "誤差変動\tSE=%7.3f\t%d\tVE=%7.3f", se, dfe, ve); emit(a, "")
  if (icc) {
    # Shrout and Fleiss's ICC(2,1): (BMS - EMS) / (BMS + (k - 1) EMS + k (JMS - EMS) / n)
    emit(a, "級内相関係数ICC(2,1)=%1.6f", (vb - ve) / (vb + (k - 1) * ve + k * (va - ve) / b)); emit(a, "")
    return(invisible())
  }
  verdict(a, p)

  means <- colMeans(x); m <- k * (k - 1) / 2
  stat <- function(i, j) abs(means[i] - means[j]) / sqrt(ve * 2 / b)
  pairs_block(paste0(case, ".tukey"), "[Tukeyの方法]", cols, function(i, j)
    ptukey(abs(means[i] - means[j]) / sqrt(ve / b), k, dfe, lower.tail = FALSE))
  pairs_block(paste0(case, ".scheffe"), "[Scheffeの方法]", cols, function(i, j)
    pf(stat(i, j)^2 / (k - 1), k - 1, dfe, lower.tail = FALSE))
  raw <- outer(1:k, 1:k, Vectorize(function(i, j) 2 * pt(stat(i, j), dfe, lower.tail = FALSE)))
  pairs_block(paste0(case, ".bonferroni"), "[Bonferroniの方法]", cols, function(i, j) min(1, m * raw[i, j]))
  lower <- raw[upper.tri(raw)]
  adj <- matrix(NA, k, k); adj[upper.tri(adj)] <- p.adjust(lower, "holm")
  pairs_block(paste0(case, ".holm"), "[Holmの方法]", cols, function(i, j) adj[i, j])
  dunnett_block(paste0(case, ".dunnett"), cols, control, means, b, dfe, ve)

  d <- x[, 1] - x[, -1, drop = FALSE]
  t2 <- b * drop(t(colMeans(d)) %*% solve(cov(d)) %*% colMeans(d))
  f <- (b - k + 1) * t2 / ((b - 1) * (k - 1)); pr <- pf(f, k - 1, b - k + 1, lower.tail = FALSE)
  h <- paste0(case, ".hotelling")
  emit(h, "[HotellingのT2検定]"); emit(h, "")
  emit(h, "HotellingのT2統計量：%.3f", t2)
  emit(h, if (pr < 1e-4) sprintf("F=%.3f  p<0.0001", f) else sprintf("F=%.3f  p=%.4f", f, pr))
  emit(h, if (pr < 0.01) "有意水準１％有意差あり" else if (pr < 0.05) "有意水準５％有意差あり" else "有意水準５％有意差なし")
}

factorial("oneway_steps", c("steps_1", "steps_2", "steps_3"), c(2, 4, 6))
factorial("oneway_plants", c("ctrl", "trt1", "trt2"), c(1, 2, 3), control = 2)
factorial("oneway_crops", c("crop_a", "crop_b", "crop_c", "crop_d"), c(1, 2, 3, 4))
factorial("oneway_far", c("far_1", "far_2", "far_3"), c(1, 2, 3))
repeated("oneway_conditions", c("cond_1", "cond_2", "cond_3", "cond_4"), c(1, 2, 3, 4), control = 2)
repeated("icc_judges", c("judge_1", "judge_2", "judge_3", "judge_4"), c(1, 2, 3, 4), icc = TRUE)

writeLines(enc2utf8(out), file.path(here, "anova_expected.txt"), useBytes = TRUE)
cat(length(out), "lines written\n")
