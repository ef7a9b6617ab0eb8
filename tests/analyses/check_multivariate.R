# Reference values for the principal component and discriminant analysis reports, computed with
# base R only. Run from the repository root:
#   Rscript tests/analyses/check_multivariate.R > tests/analyses/multivariate_expected.txt
# Each line is "case<TAB>line", a whole line the report must contain.
f4 <- function(x) sprintf("%.4f", x)
out <- function(case, line) cat(case, "\t", line, "\n", sep = "")

pca <- data.frame(
  x1 = c(2.5, 0.5, 2.2, 1.9, 3.1, 2.3, 2.0, 1.0),
  x2 = c(2.4, 0.7, 2.9, 2.2, 3.0, 2.7, 1.6, 1.1),
  x3 = c(1.2, 3.3, 0.8, 1.5, 0.4, 1.1, 2.0, 2.9))
# Four ordinary variables; the program must give the same with a million added to every value.
pca4 <- data.frame(
  x1 = c(8.8, 12.4, 13.5, 4.8, 6.7, 2.0, 10.0, 11.4, 8.5, 15.2),
  x2 = c(20.4, 18.8, 21.1, 19.6, 18.4, 21.0, 17.8, 16.8, 17.0, 16.9),
  x3 = c(27.1, 29.1, 30.4, 33.4, 28.2, 28.7, 28.9, 30.6, 32.1, 28.3),
  x4 = c(38.5, 40.8, 38.9, 43.7, 37.1, 38.8, 39.4, 41.2, 40.6, 37.4))
stopifnot(isTRUE(all.equal(cov(pca4 + 1e6), cov(pca4))))
for (m in list(list("pca_cov", cov(pca)), list("pca_cor", cor(pca)),
               list("pca4_cov", cov(pca4)), list("pca4_cor", cor(pca4)))) {
  e <- eigen(m[[2]], symmetric = TRUE)
  ratio <- e$values / sum(e$values)
  for (a in seq_along(e$values)) {
    if (ratio[a] < 0.01) next
    out(m[[1]], sprintf("第%d主成分", a))
    out(m[[1]], paste0("固有値", f4(e$values[a])))
    out(m[[1]], paste0("寄与率", f4(ratio[a])))
    # The sign of an eigenvector is arbitrary: the absolute components, in order.
    out(paste0(m[[1]], "_abs"), paste(f4(abs(e$vectors[, a])), collapse = " "))
  }
}

g1 <- cbind(c(5.1, 4.9, 4.7, 4.6, 5.0, 5.4, 4.6, 5.0, 5.8), c(3.5, 3.0, 3.2, 3.1, 3.6, 3.9, 3.4, 3.4, 2.7))
g2 <- cbind(c(7.0, 6.4, 6.9, 5.5, 6.5, 5.7, 6.3, 4.9, 5.2), c(3.2, 3.2, 3.1, 2.3, 2.8, 2.8, 3.3, 2.4, 2.7))
n1 <- nrow(g1); n2 <- nrow(g2); p <- ncol(g1)
s1 <- cov(g1); s2 <- cov(g2)
sp <- ((n1 - 1) * s1 + (n2 - 1) * s2) / (n1 + n2 - 2)
M <- (n1 + n2 - 2) * log(det(sp)) - (n1 - 1) * log(det(s1)) - (n2 - 1) * log(det(s2))
cc <- (1 / (n1 - 1) + 1 / (n2 - 1) - 1 / (n1 + n2 - 2)) * (2 * p^2 + 3 * p - 1) / (6 * (p + 1))
chi2 <- (1 - cc) * M
pv <- pchisq(chi2, p * (p + 1) / 2, lower.tail = FALSE)
out("disc", sprintf("統計量（カイ２乗）：%.4f,p=%.4f", chi2, pv))
m1 <- colMeans(g1); m2 <- colMeans(g2)
a <- solve(sp, m1 - m2)
a0 <- -sum(a * (m1 + m2) / 2)
sgn <- function(v) ifelse(v > 0, "+", "")
out("disc", paste0("Z=", f4(a[1]), "*x1", sgn(a[2]), f4(a[2]), "*x2", sgn(a0), f4(a0)))
zl <- function(x) a0 + x %*% a
out("disc", sprintf("第１群：%d/%d=%.4f", sum(zl(g1) < 0), n1, sum(zl(g1) < 0) / n1))
out("disc", sprintf("第２群：%d/%d=%.4f", sum(zl(g2) > 0), n2, sum(zl(g2) > 0) / n2))
# The quadratic function is the squared Mahalanobis distance to group 2 minus that to group 1.
zq <- function(x) mahalanobis(x, m2, s2) - mahalanobis(x, m1, s1)
i1 <- solve(s1); i2 <- solve(s2); Q <- i2 - i1
G <- -2 * (i2 %*% m2 - i1 %*% m1)
C <- drop(t(m2) %*% i2 %*% m2 - t(m1) %*% i1 %*% m1)
out("disc", paste0("Z=", f4(Q[1, 1]), "*x1*x1", sgn(Q[2, 2]), f4(Q[2, 2]), "*x2*x2"))
out("disc", paste0("  ", sgn(2 * Q[1, 2]), f4(2 * Q[1, 2]), "*x1*x2"))
out("disc", paste0("  ", sgn(G[1]), f4(G[1]), "*x1", sgn(G[2]), f4(G[2]), "*x2"))
out("disc", paste0("  ", sgn(C), f4(C)))
out("disc_quadratic", sprintf("第１群：%d/%d=%.4f", sum(zq(g1) < 0), n1, sum(zq(g1) < 0) / n1))
out("disc_quadratic", sprintf("第２群：%d/%d=%.4f", sum(zq(g2) > 0), n2, sum(zq(g2) > 0) / n2))

# The same groups a million further from zero: Box's M and both classifications do not move.
o1 <- g1 + 1e6; o2 <- g2 + 1e6
s1 <- cov(o1); s2 <- cov(o2)
sp <- ((n1 - 1) * s1 + (n2 - 1) * s2) / (n1 + n2 - 2)
M <- (n1 + n2 - 2) * log(det(sp)) - (n1 - 1) * log(det(s1)) - (n2 - 1) * log(det(s2))
chi2 <- (1 - cc) * M
out("disc_offset", sprintf("統計量（カイ２乗）：%.4f,p=%.4f", chi2, pchisq(chi2, p * (p + 1) / 2, lower.tail = FALSE)))
m1 <- colMeans(o1); m2 <- colMeans(o2)
a <- solve(sp, m1 - m2)
zl <- function(x) sweep(x, 2, (m1 + m2) / 2) %*% a
zq <- function(x) mahalanobis(x, m2, s2) - mahalanobis(x, m1, s1)
for (z in list(zl, zq)) {
  out("disc_offset", sprintf("第１群：%d/%d=%.4f", sum(z(o1) < 0), n1, sum(z(o1) < 0) / n1))
  out("disc_offset", sprintf("第２群：%d/%d=%.4f", sum(z(o2) > 0), n2, sum(z(o2) > 0) / n2))
}
