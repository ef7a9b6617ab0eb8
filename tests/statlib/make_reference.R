# Writes the reference tables of the statistics library tests into tests/data/statlib/.
# Run from the repository root:  Rscript tests/statlib/make_reference.R [table ...]
# where a table is one of continuous, exact, tukey, dunnett, grubbs, power (default: all).
# The tables are committed, so the tests themselves need no R. Takes several minutes (the Dunnett
# values come from a slow but independent double integration with integrate()).

args <- commandArgs(trailingOnly = TRUE)
wanted <- function(table) length(args) == 0 || table %in% args

out_dir <- file.path("tests", "data", "statlib")
dir.create(out_dir, recursive = TRUE, showWarnings = FALSE)

fmt <- function(x) ifelse(is.infinite(x), ifelse(x > 0, "inf", "-inf"), sprintf("%.17g", x))

write_rows <- function(file, header, rows) {
  con <- file(file.path(out_dir, file), "w")
  writeLines(c(paste("#", header), rows), con)
  close(con)
}

row <- function(...) paste(sapply(list(...), function(v) if (is.character(v)) v else fmt(v)), collapse = ",")

# R's quantile x > 0 of upper-tail probability p, polished by Newton steps on log(tail) against
# log(x) with R's own probability and density functions (the tail on p's side of 1/2, in logs, so
# that neither a far tail nor an underflowing density spoils the step): qt and qf alone are off by
# 1e-12 near df2 = 1e5 and by 1e-8 at 1e-250.
polish <- function(x, pfun, dfun, p) {
  upper <- p <= 0.5
  target <- if (upper) log(p) else log(1 - p)
  for (i in 1:8) {
    if (!is.finite(x) || x <= 0) break
    lq <- pfun(x, lower.tail = !upper, log.p = TRUE)
    slope <- exp(log(x) + dfun(x, log = TRUE) - lq)
    step <- (lq - target) / slope
    if (!is.finite(step)) break
    x <- x * exp(if (upper) step else -step)
  }
  x
}
q_t <- function(p, df) {
  if (p == 0.5) return(0)
  if (p > 0.5) return(-q_t(1 - p, df))
  polish(qt(p, df, lower.tail = FALSE), function(x, ...) pt(x, df, ...),
         function(x, ...) dt(x, df, ...), p)
}
q_f <- function(p, m, n) polish(qf(p, m, n, lower.tail = FALSE), function(x, ...) pf(x, m, n, ...),
                                function(x, ...) df(x, m, n, ...), p)
q_chisq <- function(p, df) polish(qchisq(p, df, lower.tail = FALSE),
                                  function(x, ...) pchisq(x, df, ...),
                                  function(x, ...) dchisq(x, df, ...), p)

# P(statistic <= d) for a statistic (normal-theory statistic) / s, s^2 a chi-square over df:
# the integral over s of the density of s times cdf(d s), with adaptive quadrature between the
# 1e-15 quantiles of s, split at its mode and where d s crosses 1, 2 and 4.
mix <- function(cdf, d, df) {
  if (is.infinite(df)) return(cdf(d))
  logc <- log(2) + (df / 2) * log(df / 2) - lgamma(df / 2)
  f <- function(s) sapply(s, function(si) cdf(d * si)) * exp(logc + (df - 1) * log(s) - df * s^2 / 2)
  lo <- sqrt(qchisq(1e-15, df) / df)
  hi <- sqrt(qchisq(1e-15, df, lower.tail = FALSE) / df)
  cuts <- sort(unique(c(lo, hi, sqrt((df - 1) / df), c(1, 2, 4) / d)))
  cuts <- cuts[cuts >= lo & cuts <= hi]
  total <- 0
  for (i in seq_len(length(cuts) - 1))
    total <- total + integrate(f, cuts[i], cuts[i + 1], rel.tol = 1e-12, subdivisions = 1000)$value
  total
}

# ---------------------------------------------------------------- continuous distributions
if (wanted("continuous")) {
  # name,a,b,x,expected: a and b are degrees of freedom (0 when unused), x the argument.
  cont <- character()
  add <- function(name, a, b, x, v) cont <<- c(cont, row(name, a, b, x, v))

  zs <- c(-38, -20, -8, -5, -3, -1.96, -1, -0.5, -1e-8, 0, 1e-8, 0.5, 1, 1.644854, 1.96, 2.5, 3, 5,
          8, 10, 15, 20, 25, 30, 35, 37.5)
  for (z in zs) add("NormalUpperP", 0, 0, z, pnorm(z, lower.tail = FALSE))
  ps <- c(1e-300, 1e-200, 1e-100, 1e-50, 1e-20, 1e-10, 1e-5, 1e-3, 0.005, 0.01, 0.025, 0.05, 0.1,
          0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.95, 0.975, 0.99, 0.999, 1 - 1e-10)
  for (p in ps) add("NormalUpperQuantile", 0, 0, p, qnorm(p, lower.tail = FALSE))

  t_dfs <- c(1, 2, 3, 4, 5, 6, 7, 10, 19, 30, 50, 100, 1000, 10000, 1e5)
  ts <- c(-50, -3, -1, -0.1, 0, 0.1, 0.5, 1, 1.5, 2, 2.228, 3, 4, 6, 10, 30, 100, 1e4)
  for (df in t_dfs) {
    for (t in ts) add("TUpperP", df, 0, t, pt(t, df, lower.tail = FALSE))
    # a far tail near 1e-250 for every df
    t_far <- qt(1e-250, df, lower.tail = FALSE)
    add("TUpperP", df, 0, t_far, pt(t_far, df, lower.tail = FALSE))
    for (p in c(1e-250, 1e-100, 1e-20, 1e-8, 1e-4, 0.001, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.4,
                0.5, 0.6, 0.9, 0.975, 0.99))
      add("TUpperQuantile", df, 0, p, q_t(p, df))
  }

  f_df1 <- c(1, 2, 3, 4, 7, 10, 31, 100, 1000, 1e5)
  f_df2 <- c(1, 2, 3, 5, 8, 20, 41, 1000, 1e5)
  fs <- c(0, 0.01, 0.3, 1, 2, 3.5, 10, 100, 1e4)
  for (m in f_df1) for (n in f_df2) {
    for (f in fs) add("FUpperP", m, n, f, pf(f, m, n, lower.tail = FALSE))
    for (p in c(1e-100, 1e-10, 1e-4, 0.001, 0.01, 0.025, 0.05, 0.1, 0.5, 0.9, 0.99))
      add("FUpperQuantile", m, n, p, q_f(p, m, n))
  }
  add("FUpperP", 2, 2, 19, pf(19, 2, 2, lower.tail = FALSE))
  add("FUpperP", 3, 5, 5.41, pf(5.41, 3, 5, lower.tail = FALSE))
  for (pair in list(c(1, 1), c(5, 7), c(30, 30))) {
    f_far <- qf(1e-250, pair[1], pair[2], lower.tail = FALSE)
    add("FUpperP", pair[1], pair[2], f_far, pf(f_far, pair[1], pair[2], lower.tail = FALSE))
  }

  c_dfs <- c(1, 2, 3, 4, 5, 10, 39, 40, 41, 42, 100, 1000, 1e5)
  for (df in c_dfs) {
    xs <- c(0, 1e-6, 0.5, 1, 3.841, 0.5 * df, df, 1.5 * df, 3 * df, df + 20 * sqrt(2 * df))
    for (x in xs) add("ChiSquareUpperP", df, 0, x, pchisq(x, df, lower.tail = FALSE))
    x_far <- qchisq(1e-250, df, lower.tail = FALSE)
    add("ChiSquareUpperP", df, 0, x_far, pchisq(x_far, df, lower.tail = FALSE))
    for (p in c(1e-250, 1e-100, 1e-10, 1e-4, 0.001, 0.01, 0.025, 0.05, 0.1, 0.5, 0.9, 0.99, 1 - 1e-8))
      add("ChiSquareUpperQuantile", df, 0, p, q_chisq(p, df))
  }
  add("ChiSquareUpperP", 41, 0, 56.942, pchisq(56.942, 41, lower.tail = FALSE))
  write_rows("continuous.csv", "function,a,b,x,expected  (R pnorm/qnorm/pt/qt/pf/qf/pchisq/qchisq, upper tail)", cont)
}

# ---------------------------------------------------------------- exact distributions
if (wanted("exact")) {
  # MannWhitney,nA,nB,u,expected: two-sided, twice the lower tail, capped at 1.
  # Wilcoxon,n,0,t,expected; Fisher,a,b,c,d,expected; Combination,n,k,0,expected.
  ex <- character()
  mw_sizes <- list(c(1, 1), c(1, 6), c(2, 3), c(3, 4), c(4, 4), c(5, 7), c(6, 3), c(9, 9), c(9, 30),
                   c(30, 9), c(7, 100), c(9, 1000), c(20, 20), c(30, 50), c(50, 50), c(80, 80),
                   c(40, 200))
  for (s in mw_sizes) {
    m <- s[1]; n <- s[2]
    us <- unique(c(0, 1, qwilcox(c(1e-12, 1e-6, 0.001, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.45), m, n),
                   floor(m * n / 2) - 1, floor(m * n / 2), m * n - 1, m * n))
    for (u in us) ex <- c(ex, row("MannWhitney", m, n, u, 0, min(1, 2 * pwilcox(u, m, n))))
  }
  for (n in c(1, 2, 3, 5, 8, 10, 19, 20, 30, 50, 100, 300, 600, 1000)) {
    ts <- unique(c(0, 1, qsignrank(c(1e-12, 1e-6, 0.001, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.45), n),
                   floor(n * (n + 1) / 4) - 1, floor(n * (n + 1) / 4), n * (n + 1) / 2))
    for (t in ts[ts >= 0]) ex <- c(ex, row("Wilcoxon", n, 0, t, 0, min(1, 2 * psignrank(t, n))))
  }
  tables <- list(c(3, 1, 1, 3), c(0, 5, 5, 0), c(10, 0, 0, 10), c(1, 2, 3, 4), c(0, 0, 0, 0),
                 c(12, 5, 7, 30), c(500, 500, 500, 500), c(100, 900, 600, 400), c(0, 1000, 1000, 0),
                 c(1, 999, 999, 1), c(2000, 0, 0, 0), c(250, 750, 3, 997))
  for (tb in tables) {
    a <- tb[1]; b <- tb[2]; c <- tb[3]; d <- tb[4]
    ex <- c(ex, row("Fisher", a, b, c, d, dhyper(a, a + b, c + d, a + c)))
  }
  for (nk in list(c(5, 2), c(2, 5), c(0, 0), c(10, 0), c(10, 10), c(30, 15), c(50, 25), c(60, 30),
                  c(100, 50), c(1000, 500), c(1000, 3), c(67, 33)))
    ex <- c(ex, row("Combination", nk[1], nk[2], 0, 0, choose(nk[1], nk[2])))
  write_rows("exact.csv", "kind,a,b,c,d,expected  (R pwilcox, psignrank, dhyper, choose)", ex)
}

# ---------------------------------------------------------------- studentized range
# P,k,df,q,expected: P(Q > q); Q,k,df,alpha,expected: the upper alpha point. df 0 is infinity.
# From a separate double integration with integrate(): R's ptukey is accurate to 1e-7 at best and
# off by 1e-4 at df 2 (its documentation warns of this), and refuses df 1.
if (wanted("tukey")) {
  range_cdf <- function(w, k) {
    if (w <= 0) return(0)
    min(1, k * integrate(function(x) dnorm(x) * pmax(pnorm(x) - pnorm(x - w), 0)^(k - 1), -Inf, Inf,
                         rel.tol = 1e-13, subdivisions = 1000)$value)
  }
  tukey_upper <- function(q, k, df) 1 - mix(function(w) range_cdf(w, k), q, df)
  tk <- character()
  for (k in c(2, 3, 5, 10, 20, 50, 100)) for (df in c(1, 2, 3, 5, 10, 24, 60, 1000, Inf)) {
    dfo <- if (is.infinite(df)) 0 else df
    for (q in c(2, 4, 6, 10)) tk <- c(tk, row("P", k, dfo, q, tukey_upper(q, k, df)))
  }
  for (k in c(3, 10, 30)) for (df in c(1, 2, 5, 24)) for (alpha in c(0.01, 0.05)) {
    q <- uniroot(function(q) tukey_upper(q, k, df) - alpha, c(2, 400), tol = 1e-11)$root
    tk <- c(tk, row("Q", k, df, alpha, q))
  }
  write_rows("tukey.csv", "kind,k,df,x,expected  (double integration with R integrate)", tk)
}

# ---------------------------------------------------------------- Dunnett, by double integration
# Q,p,df,alpha,expected. P(max |T_i| <= d) for p comparisons with one control (rho = 0.5):
# integral over s of f(s) integral over y of phi(y) (Phi(y + w) - Phi(y - w))^p, w = sqrt(2) d s.
if (wanted("dunnett")) {
  many_to_one <- function(w, p) {
    if (w <= 0) return(0)
    integrate(function(y) 2 * dnorm(y) * pmax(pnorm(y + w) - pnorm(y - w), 0)^p, 0, Inf,
              rel.tol = 1e-13, subdivisions = 1000)$value
  }
  dunnett_upper <- function(d, p, df) 1 - mix(function(x) many_to_one(sqrt(2) * x, p), d, df)
  dn <- character()
  for (p in 1:9) for (df in c(5:20, 24, 30, 40, 60, 120, Inf)) for (alpha in c(0.01, 0.05)) {
    dfo <- if (is.infinite(df)) 0 else df
    d <- uniroot(function(d) dunnett_upper(d, p, df) - alpha, c(1, 12), tol = 1e-11)$root
    dn <- c(dn, row("Q", p, dfo, alpha, d))
  }
  write_rows("dunnett.csv", "kind,p,df,alpha,expected  (double integration with R integrate)", dn)
}

# ---------------------------------------------------------------- Grubbs-Smirnov
if (wanted("grubbs")) {
  gr <- character()
  for (n in c(3:50, 55, 100, 150, 1000, 20000)) for (alpha in c(0.01, 0.05)) {
    t <- q_t(alpha / n, n - 2)
    gr <- c(gr, row("Grubbs", n, alpha, (n - 1) / sqrt(n) * sqrt(t^2 / (n - 2 + t^2))))
  }
  write_rows("grubbs.csv", "kind,n,alpha,expected  (t formula with R qt)", gr)
}

# ---------------------------------------------------------------- power and sample size

# Power and sample sizes: the program's normal-shift formulas recomputed with R's exact quantiles,
# sizes kept at 2 or more before the degrees of freedom are formed.
if (wanted("power")) {
  power_unpaired <- function(delta, sd, alpha, nA, nB) {
    h <- max((nA + nB) / 2, 2); lambda <- sqrt(h / 2) * abs(delta) / sd; df <- trunc(2 * h - 2)
    tc <- q_t(alpha / 2, df); 1 - pt(lambda - tc, df, lower.tail = FALSE)
  }
  power_paired <- function(delta, sd, alpha, n) {
    n <- max(n, 2); lambda <- sqrt(n) * abs(delta) / sd
    tc <- q_t(alpha / 2, n - 1); 1 - pt(lambda - tc, n - 1, lower.tail = FALSE)
  }
  sample_size <- function(delta, sd, alpha, beta, g) {
    z <- qnorm(alpha / 2, lower.tail = FALSE) + qnorm(beta, lower.tail = FALSE)
    required <- function(size) {
      df <- g * size - g
      g * ((q_t(alpha / 2, df) + q_t(beta, df)) * sd / abs(delta))^2
    }
    start <- trunc(g * sd^2 / delta^2 * z^2)
    # An effect so large that the normal start is below 2: the smallest size meeting its own
    # requirement (a start of 2 would take one huge-t iterate as the answer).
    if (start < 2) for (size in 2:999) if (required(size) <= size) return(size)
    n <- max(start, 2); best <- n
    for (i in 1:10) {
      n <- max(ceiling(required(n)), 2); best <- max(best, n)
    }
    best
  }
  noether <- function(p, alpha, beta, factor) {
    if (abs(p - 0.5) < 1e-28) p <- 0.50001
    z <- qnorm(alpha / 2, lower.tail = FALSE) + qnorm(beta, lower.tail = FALSE)
    min(trunc(z^2 / (factor * (p - 0.5)^2)), .Machine$integer.max)
  }
  pw <- character()
  add_pw <- function(...) pw <<- c(pw, row(...))
  for (cs in list(c(-1, sqrt(2.5), 5, 5), c(1, 1, 10, 10), c(0.5, 1, 20, 30), c(2, 1, 3, 3),
                  c(0.2, 1, 200, 200), c(1, 2, 2, 2), c(0, 1, 10, 10)))
    add_pw("PowerUnpaired", cs[1], cs[2], 0.05, cs[3], cs[4], power_unpaired(cs[1], cs[2], 0.05, cs[3], cs[4]))
  for (cs in list(c(1, 1, 10), c(0.5, 1, 20), c(2, 1, 3), c(0.3, 1.5, 50), c(1, 1, 1)))
    add_pw("PowerPaired", cs[1], cs[2], 0.05, cs[3], 0, power_paired(cs[1], cs[2], 0.05, cs[3]))
  for (cs in list(c(-1, sqrt(2.5)), c(1, 1), c(0.5, 1), c(2, 1), c(5, 1), c(0.1, 1)))
    add_pw("SizeUnpaired", cs[1], cs[2], 0.05, 0.2, 0, sample_size(cs[1], cs[2], 0.05, 0.2, 2))
  for (cs in list(c(1, 1), c(0.5, 1), c(2, 1), c(5, 1), c(0.1, 1)))
    add_pw("SizePaired", cs[1], cs[2], 0.05, 0.2, 0, sample_size(cs[1], cs[2], 0.05, 0.2, 1))
  for (cs in list(c(0.7, 10, 10), c(0.6, 9, 30), c(0.9, 5, 20), c(0.3, 12, 12), c(0.5, 10, 10)))
    add_pw("NoetherU", cs[1], 0.05, 0.2, cs[2], cs[3],
           noether(cs[1], 0.05, 0.2, 12 * cs[2] / (cs[2] + cs[3]) * (1 - cs[2] / (cs[2] + cs[3]))))
  for (p in c(0.7, 0.6, 0.9, 0.55, 0.5))
    add_pw("NoetherSignedRank", p, 0.05, 0.2, 0, 0, noether(p, 0.05, 0.2, 3))
  write_rows("power.csv", "kind,a,b,c,d,e,expected  (the power and sample-size formulas with R quantiles)", pw)
}
