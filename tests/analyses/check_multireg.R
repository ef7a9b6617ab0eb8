#!/usr/bin/env Rscript
# Recomputes with R the multiple and logistic regression reports and writes the blocks of report
# lines they must contain to multireg_expected.txt ("case<TAB>line", tabs inside a line written
# as \t; the lines of one case appear in the report one after another). Least squares from lm,
# partial F values as squared t values of summary(lm), logistic fits from glm(binomial) run to a
# tight tolerance, Wald intervals from confint.default. The stepwise selections are replayed
# here with the same thresholds and tie rules. Run from anywhere:  Rscript tests/analyses/check_multireg.R
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))

source(file.path(here, "common.R"))
sets <- read_sets(file.path(here, "multireg_datasets.txt"))

out <- character()
emit <- function(case, fmt, ...) {
  line <- if (length(list(...))) sprintf(fmt, ...) else fmt
  out <<- c(out, paste0(case, "\t", gsub("\t", "\\t", line, fixed = TRUE)))
}
marks <- function(p) if (p < 0.01) "**" else if (p < 0.05) "*" else ""

# The complete rows of y and the explanatory sets, with columns named by their sheet numbers.
frame_of <- function(y, xs) {
  d <- data.frame(y = sets[[y]])
  for (i in seq_along(xs)) d[[paste0("c", xs[[i]])]] <- sets[[names(xs)[i]]]
  d[complete.cases(d), , drop = FALSE]
}

lm_of <- function(d, cols) lm(reformulate(paste0("c", cols), "y"), data = d)
partial_f <- function(fit) (coef(summary(fit))[-1, "t value"])^2

linear_block <- function(case, d, cols) {
  fit <- lm_of(d, cols); a <- coef(fit); k <- length(cols); n <- nrow(d)
  emit(case, "[偏回帰係数]")
  emit(case, "a0=%.4f", a[1])
  for (i in 1:k) emit(case, "a%d=%.4f", i, a[i + 1])
  emit(case, ""); emit(case, "[標準偏回帰係数]")
  for (i in 1:k) emit(case, "a%d'=%.4f", i, a[i + 1] * sd(d[[paste0("c", cols[i])]]) / sd(d$y))
  s <- summary(fit)
  emit(case, ""); emit(case, "決定係数\tR2=%.4f", s$r.squared); emit(case, "重相関係数\tR=%.4f", sqrt(s$r.squared))
  emit(case, "自由度決定済み決定係数\t\tR2'=%.4f", s$adj.r.squared)
  emit(case, "自由度決定済み重相関係数\tR'=%.4f", sqrt(s$adj.r.squared))
  emit(case, ""); emit(case, "[重回帰式の検定]"); emit(case, "")
  emit(case, "要因\t\t偏差平方和\t自由度\t不偏分散\t分散比\t\t危険率"); emit(case, strrep("-", 89))
  syy <- sum((d$y - mean(d$y))^2); se <- sum(resid(fit)^2); sr <- syy - se
  f <- s$fstatistic[["value"]]; p <- pf(f, k, n - k - 1, lower.tail = FALSE)
  emit(case, "全体変動\tSyy=%6.3f\t%d", syy, n - 1)
  emit(case, "回帰による変動\tSR=%6.3f\t%d\tVR=%6.2f\tF=%6.3f%s\t%s", sr, k, sr / k, f, marks(p), ptext(p))
  emit(case, "残差変動\tSE=%6.3f\t%d\tVE=%6.3f", se, n - k - 1, se / (n - k - 1))
  emit(case, ""); emit(case, "[判定]")
  emit(case, if (p < 0.01) "有意水準１％で重回帰式の当てはまりは有意である。"
             else if (p < 0.05) "有意水準５％で重回帰式の当てはまりは有意である。"
             else "有意水準５％で重回帰式の当てはまりは有意とは言えない。")
  emit(case, ""); emit(case, "[多重共線性の検討]"); emit(case, "")
  emit(case, "r：yとxの単相関係数、a：重回帰式の偏回帰係数"); emit(case, "")
  r <- sapply(cols, function(c) cor(d$y, d[[paste0("c", c)]]))
  for (i in 1:k) emit(case, "yとx%d(第%d列)：r=%.4f\ta%d=%.4f", i, cols[i], r[i], i, a[i + 1])
  emit(case, "")
  if (any(a[-1] * r < 0)) {
    emit(case, "rとaの符号が違う説明変数があります。")
    emit(case, "多重共線性があるため、説明変数の絞り込みを行う必要があります。"); emit(case, "")
    emit(case, "r：２つの説明変数の単相関係数"); emit(case, "")
    for (i in 1:(k - 1)) for (j in (i + 1):k)
      emit(case, "第%d列と第%d列：r=%.4f", cols[i], cols[j], cor(d[[paste0("c", cols[i])]], d[[paste0("c", cols[j])]]))
    emit(case, ""); emit(case, "説明変数間のrが高い場合はどちらかの変数を削除する必要があります。")
  } else {
    emit(case, "rとaの符号が違う説明変数はありません。"); emit(case, "多重共線性はありません。")
  }
}

# The step lines of backward elimination (smallest partial F, lower column on ties, removed while
# below F-out) and of forward selection (largest F of the entering column, lower column on ties,
# entered while above F-in), then the selected columns.
stepwise_linear <- function(case, d, cols, names_of, backward, threshold = 2) {
  set <- if (backward) cols else integer()
  repeat {
    if (backward) {
      if (!length(set)) break
      f <- partial_f(lm_of(d, set)); i <- which.min(f)
      if (!(threshold > f[i])) break
      emit(case, "第%d列：%sのF=%.2f < %.2f", set[i], names_of[as.character(set[i])], f[i], threshold)
      emit(case, "第%d列は説明変数から削除されました。", set[i]); emit(case, "")
      set <- set[-i]
    } else {
      cand <- setdiff(cols, set); if (!length(cand)) break
      f <- sapply(cand, function(c) tail(partial_f(lm_of(d, c(set, c))), 1)); i <- which.max(f)
      if (!(threshold < f[i])) break
      emit(case, "第%d列：%sのF=%.2f > %.2f", cand[i], names_of[as.character(cand[i])], f[i], threshold)
      emit(case, "第%d列は説明変数に採択されました。", cand[i]); emit(case, "")
      set <- sort(c(set, cand[i]))
    }
  }
  set
}

shops <- c(space = 2, staff = 3, dist = 4)
names_shops <- c("2" = "space", "3" = "staff", "4" = "dist")
d <- frame_of("sales", shops)
linear_block("mr_shops.all", d, 2:4)
for (backward in c(TRUE, FALSE)) {
  case <- if (backward) "mr_shops.backward" else "mr_shops.forward"
  set <- stepwise_linear(paste0(case, ".steps"), d, 2:4, names_shops, backward)
  emit(paste0(case, ".chosen"), "%s", if (backward) "変数減少法により、以下の説明変数を選択します。" else "変数増加法により、以下の説明変数を選択します。")
  emit(paste0(case, ".chosen"), "")
  for (i in seq_along(set)) emit(paste0(case, ".chosen"), "x%d　：第%2d列　%s", i, set[i], names_shops[as.character(set[i])])
  linear_block(paste0(case, ".fit"), d, set)
}
linear_block("mr_collinear", frame_of("cy", c(c1 = 2, c2 = 3)), 2:3)

# ---------------------------------------------------------------- logistic regression

glm_of <- function(d, cols) glm(reformulate(paste0("c", cols), "y"), family = binomial, data = d,
                                control = glm.control(epsilon = 1e-14, maxit = 100))
wald_p <- function(fit) coef(summary(fit))[, "Pr(>|z|)"]

# glm's vcov (and so confint.default) takes the weights of its last iteration, computed before the
# last update of the coefficients; the Wald statistics belong to the information at the estimates
# themselves, which differs from it in the seventh digit here. The intervals are confint.default's
# formula with that information.
wald <- function(fit) {
  x <- model.matrix(fit); w <- fitted(fit) * (1 - fitted(fit))
  se <- sqrt(diag(solve(crossprod(x, x * w))))
  b <- coef(fit); z <- qnorm(0.975)
  list(b = b, se = se, p = pchisq((b / se)^2, 1, lower.tail = FALSE), lower = b - z * se, upper = b + z * se,
       vcov_se = sqrt(diag(vcov(fit))), ci = confint.default(fit))
}

logistic_block <- function(case, d, cols) {
  fit <- glm_of(d, cols); w <- wald(fit)
  stopifnot(all(abs(w$se / w$vcov_se - 1) < 1e-5), all(abs(exp(w$ci[, 1]) / exp(w$lower) - 1) < 1e-4))
  emit(case, "[回帰係数]")
  emit(case, "\t推定値　\t標準誤差\tp値\t\tオッズ比\tオッズ比の95%信頼区間（Wald）")
  emit(case, "a0\t%3.6f\t%.6f\t%.6f", w$b[1], w$se[1], w$p[1])
  for (i in seq_along(cols))
    emit(case, "a%d\t%3.6f\t%.6f\t%.6f\t%.6f\t%.6f-%.6f", i, w$b[i + 1], w$se[i + 1], w$p[i + 1], exp(w$b[i + 1]),
         exp(w$lower[i + 1]), exp(w$upper[i + 1]))
  hits <- sum((fitted(fit) >= 0.5) == (d$y == 1))
  h <- paste0(case, ".hits")
  emit(h, "回帰式の的中率：%d件中%d件＝%.2f%%", nrow(d), hits, hits * 100 / nrow(d))
}

# Backward: the largest Wald p (the later column on ties) leaves while above p-out. Forward: the
# candidate with the smallest p of its own (the lower column on ties) enters while below p-in.
stepwise_logistic <- function(d, cols, backward, threshold = 0.2) {
  set <- if (backward) cols else integer()
  repeat {
    if (backward) {
      if (!length(set)) break
      p <- wald_p(glm_of(d, set))[-1]; i <- max(which(p == max(p)))
      if (!(threshold < p[i])) break
      set <- set[-i]
    } else {
      cand <- setdiff(cols, set); if (!length(cand)) break
      p <- sapply(cand, function(c) { s <- sort(c(set, c)); wald_p(glm_of(d, s))[1 + which(s == c)] })
      i <- which.min(p)
      if (!(threshold > p[i])) break
      set <- sort(c(set, cand[i]))
    }
  }
  set
}

students <- c(hours = 2, mock = 3)
d <- frame_of("pass", students)
logistic_block("lr_students.all", d, 2:3)
for (backward in c(TRUE, FALSE)) {
  case <- if (backward) "lr_students.backward" else "lr_students.forward"
  set <- stepwise_logistic(d, 2:3, backward)
  for (i in seq_along(set)) emit(paste0(case, ".chosen"), "x%d　：第%2d列　%s", i, set[i], names(students)[set[i] - 1])
  logistic_block(paste0(case, ".fit"), d, set)
}

writeLines(enc2utf8(out), file.path(here, "multireg_expected.txt"), useBytes = TRUE)
cat(length(out), "lines written\n")
