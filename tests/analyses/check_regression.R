#!/usr/bin/env Rscript
# Recomputes with R the numbers of the regression line, regression curve and rank correlation
# reports and writes the report lines they must appear in to regression_expected.txt
# ("case<TAB>line"). Curves are least-squares lines on the transformed columns, as the program
# fits them (not nonlinear least squares on the original scale). Run from anywhere:
#   Rscript tests/analyses/check_regression.R
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))

source(file.path(here, "common.R"))
sets <- read_sets(file.path(here, "regression_datasets.txt"))

out <- character()
emit <- function(case, fmt, ...) out <<- c(out, paste0(case, "\t", sprintf(fmt, ...)))
same <- function(a, b, what) {
  if (!isTRUE(all.equal(unname(a), unname(b), tolerance = 1e-9)))
    stop(sprintf("%s: formula %.12g, R %.12g", what, a, b))
}
words <- function(p) if (p < 0.01) "有意水準１％相関関係あり" else if (p < 0.05) "有意水準５％相関関係あり" else "有意水準５％相関関係なし"
# The sign that picks the equation's form: 0 below 1e-28 in size.
sgn <- function(v) if (abs(v) < 1e-28) 0 else sign(v)

pairs_of <- function(name) {
  x <- sets[[paste0(name, "_x")]]; y <- sets[[paste0(name, "_y")]]
  n <- max(length(x), length(y)); length(x) <- n; length(y) <- n
  keep <- !is.na(x) & !is.na(y)
  list(x = x[keep], y = y[keep])
}

# forms: greater than 0, exactly 0, less than 0; a and b as the report prints them.
fit <- function(case, x, y, forms, a_of, b_of, pick) {
  # The program's way (deviations from the means), held against lm; centred x keeps lm's QR
  # from dropping an x far from zero as aliased with the intercept. Formed this way an exact
  # line through the origin has an intercept of exactly 0, as in the program.
  mx <- mean(x); my <- mean(y)
  slope <- sum((x - mx) * (y - my)) / sum((x - mx)^2); intercept <- my - slope * mx
  m <- lm(y ~ I(x - mx))
  same(slope, coef(m)[2], paste(case, "slope"))
  same(intercept, coef(m)[1] - coef(m)[2] * mx, paste(case, "intercept"))
  ct <- cor.test(x, y)
  r <- unname(ct$estimate); p <- ct$p.value
  same(r^2, suppressWarnings(summary(m))$r.squared, paste(case, "r2"))
  a <- a_of(slope, intercept); b <- b_of(slope, intercept)
  s <- sgn(pick(slope, intercept))
  if (s > 0) emit(case, forms[1], a, b) else if (s == 0) emit(case, forms[2], a) else emit(case, forms[3], a, b)
  emit(case, "相関係数r=%.6f", r)
  emit(case, "寄与率r2=%.6f", r * r)
  emit(case, "危険率：%s", ptext(p))
  emit(case, "%s", words(p))
}

line_forms <- c("y=%.6fx+%.6f", "y=%.6fx", "y=%.6fx%.6f")
line <- function(case, name) {
  d <- pairs_of(name)
  fit(case, d$x, d$y, line_forms, function(s, i) s, function(s, i) i, function(s, i) i)
}

curve <- function(case, name, kind) {
  d <- pairs_of(name); x <- d$x; y <- d$y
  curve <- switch(kind + 1,
    list(x = log10(x), y = y, forms = c("y=%.6flog(x)+%.6f", "y=%.6flog(x)", "y=%.6flog(x)%.6f"), exp = FALSE),
    list(x = log(x), y = y, forms = c("y=%.6fln(x)+%.6f", "y=%.6fln(x)", "y=%.6fln(x)%.6f"), exp = FALSE),
    list(x = log10(x), y = log10(y), forms = c("y=%.6fx^%.6f", "y=%.6fx^0", "y=%.6fx^(%.6f)"), exp = TRUE, base = 10),
    list(x = x, y = log10(y), forms = c("y=%.6f*10^%.6fx", "y=%.6f*10^(0*x)", "y=%.6f*10^(%.6fx)"), exp = TRUE, base = 10),
    list(x = x, y = log(y), forms = c("y=%.6fexp(%.6fx)", "y=%.6fexp(0*x)", "y=%.6fexp(%.6fx)"), exp = TRUE, base = exp(1)),
    list(x = 1 / x, y = y, forms = c("y=%.6f/x+%.6f", "y=%.6f/x", "y=%.6f/x%.6f"), exp = FALSE))
  if (curve$exp) {
    fit(case, curve$x, curve$y, curve$forms, function(s, i) curve$base^i, function(s, i) s, function(s, i) s)
  } else {
    fit(case, curve$x, curve$y, curve$forms, function(s, i) s, function(s, i) i, function(s, i) i)
  }
}

# Ranks of values rounded to 7 decimals, as the program ranks them.
r7 <- function(v) round(v, 7)

spearman <- function(case, name) {
  d <- pairs_of(name); x <- r7(d$x); y <- r7(d$y); n <- length(x)
  rx <- rank(x); ry <- rank(y); D <- sum((rx - ry)^2)
  tie <- function(v) { t <- as.vector(table(v)); sum(t^3 - t) }
  tx <- ((n^3 - n) - tie(x)) / 12; ty <- ((n^3 - n) - tie(y)) / 12
  r <- ((tx + ty - D) / 2) / sqrt(tx * ty)
  same(r, cor(x, y, method = "spearman"), paste(case, "rho"))
  p <- 2 * pnorm(abs(sqrt(n - 1) * r), lower.tail = FALSE)
  emit(case, "同順位補正後のr=%.6f", r)
  emit(case, "同順位補正後の%s", ptext(p))
  emit(case, "%s", words(p))
}

kendall <- function(case, name) {
  d <- pairs_of(name); x <- r7(d$x); y <- r7(d$y); n <- length(x)
  s <- sign(outer(x, x, "-")) * sign(outer(y, y, "-"))
  P <- sum(s[upper.tri(s)] > 0); Q <- sum(s[upper.tri(s)] < 0)
  tie <- function(v) { t <- as.vector(table(v)); sum(t^2 - t) / 2 }
  n0 <- n * (n - 1) / 2
  tau <- (P - Q) / sqrt((n0 - tie(x)) * (n0 - tie(y)))
  same(tau, cor(x, y, method = "kendall"), paste(case, "tau-b"))
  # The normal approximation with the variance of P - Q corrected for the ties of both rankings,
  # as cor.test computes it; without ties it reduces to tau sqrt(9n(n - 1) / (2(2n + 5))).
  p <- if (n > 1) suppressWarnings(cor.test(x, y, method = "kendall", exact = FALSE, continuity = FALSE))$p.value else NaN
  if (anyDuplicated(x) == 0 && anyDuplicated(y) == 0)
    same(p, 2 * pnorm(abs(tau * sqrt(9 * n * (n - 1) / (2 * (2 * n + 5)))), lower.tail = FALSE), paste(case, "p"))
  emit(case, "同順位補正後のr=%.6f", tau)
  emit(case, "同順位補正後の%s", ptext(p))
  emit(case, "%s", words(p))
}

for (name in c("grow", "decay", "line", "gaps", "years", "flat")) line(paste0("line_", name), name)
for (kind in 0:5) for (name in c("grow", "decay")) curve(sprintf("curve%d_%s", kind, name), name, kind)
curve("curve5_recip", "recip", 5)
for (name in c("tied", "round", "gaps", "grow", "flat", "likert")) {
  spearman(paste0("spearman_", name), name)
  kendall(paste0("kendall_", name), name)
}

writeLines(out, file.path(here, "regression_expected.txt"), useBytes = TRUE)
cat(length(out), "lines written\n")
