#!/usr/bin/env Rscript
# Recomputes, with R, the numbers the report tests print, by the program's formulas, and writes
# the report lines they must appear in to r_expected.txt ("case<TAB>line", tabs inside a line
# written as \t). Run from anywhere:  Rscript tests/analyses/check_reports.R
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))

read_sets <- function(path) {
  sets <- list()
  for (line in readLines(path, encoding = "UTF-8")) {
    if (!nzchar(line) || startsWith(line, "#") || !grepl(":", line)) next
    name <- sub(":.*$", "", line)
    cells <- strsplit(trimws(sub("^[^:]*:", "", line)), "[ \t]+")[[1]]
    sets[[name]] <- suppressWarnings(as.numeric(ifelse(cells == "_", NA, cells)))
  }
  sets
}
sets <- read_sets(file.path(here, "datasets.txt"))

out <- character()
emit <- function(case, fmt, ...) {
  # R spells non-finite numbers NaN and Inf where the C library writes nan and inf.
  line <- gsub("Inf", "inf", gsub("NaN", "nan", sprintf(fmt, ...), fixed = TRUE), fixed = TRUE)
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

for (name in c("one_to_four", "one_to_five", "one_to_seven", "three_values", "constant", "heights"))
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

writeLines(out, file.path(here, "r_expected.txt"), useBytes = TRUE)
