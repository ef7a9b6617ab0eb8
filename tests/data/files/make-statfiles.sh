#!/bin/sh
# Makes the statistics-package fixtures stat-* beside this script with other programs:
#   stat-spss.sav, stat-spss.zsav, stat-spss.por, stat-spss-empty.sav   PSPP (pspp)
#   stat-stata.dta (format 118), stat-stata-old.dta (format 113, numbers only)   R haven::write_dta
#   stat-sas.sas7bdat                                                   ReadStat's readstat tool, from stat-stata.dta
#   stat-sas.xpt                                                        R haven::write_xpt
# Needs pspp, r-base-core with r-cran-haven, and readstat. Run from anywhere: sh make-statfiles.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Missing values of every SPSS kind: system-missing ("."), single user-missing values, a user-missing
# range, a user-missing string; value labels with a decimal and a negative code; Japanese texts.
cat > spss.sps <<'SPS'
DATA LIST LIST /id (F4.0) score (F8.2) grade (F2.0) born (DATE11) name (A16) city (A9).
BEGIN DATA
1 12.5 1 01-JAN-2000 "Alice" "tk"
2 -99 2 15-MAR-1999 "山田 花子" "os"
3 . 95 . "NA" "tk"
4 7.25 -3 29-FEB-2024 "" "ky"
5 -98 2.5 31-DEC-1969 "Bob" ""
END DATA.
VARIABLE LABELS id "番号" /score "得点 (点)" /grade "評価" /born "Birth date" /city "都市".
VALUE LABELS grade 1 "低い" 2 "普通" 2.5 "half" -3 "minus three" /city "tk" "東京" "os" "大阪".
MISSING VALUES score (-99, -98) /grade (90 THRU 99) /name ("NA").
SAVE OUTFILE="stat-spss.sav".
SAVE OUTFILE="stat-spss.zsav" /ZCOMPRESSED.
EXPORT OUTFILE="stat-spss.por".
SPS
# No rows, numbers only.
cat > empty.sps <<'SPS'
DATA LIST LIST /a (F8.2) b (F8.0).
BEGIN DATA
END DATA.
VARIABLE LABELS a "first".
SAVE OUTFILE="stat-spss-empty.sav".
SPS
LC_ALL=C.UTF-8 pspp -o /dev/null spss.sps
LC_ALL=C.UTF-8 pspp -o /dev/null empty.sps

# Stata: labelled values, extended missing values .a and .b (tagged_na), a date, two strings.
cat > stata.R <<'RS'
library(haven)
df <- data.frame(id = c(1, 2, 3, 4))
df$grade <- labelled(c(1, tagged_na("a"), 2, tagged_na("b")),
                     c("低い" = 1, "高い" = 2, "無回答" = tagged_na("a")), label = "評価")
df$born <- as.Date(c("2000-01-01", NA, "1960-01-01", "2024-02-29"))
df$name <- c("山田", "", "Bob", "李")
df$note <- c("x", "yy", "", "zzz")
df$x <- c(1000000.0000000002, NA, -2.5, 1e-300)
attr(df$x, "label") <- "値 x"
write_dta(df, "stat-stata.dta", version = 14)
old <- data.frame(id = c(1, 2, 3), value = c(0.5, NA, 3))
attr(old$value, "label") <- "a value"
write_dta(old, "stat-stata-old.dta", version = 8)
xp <- data.frame(ID = c(1, 2, 3), DAY = as.Date(c("1960-01-01", "2020-06-30", NA)), NAME = c("ab", "", "c"))
attr(xp$ID, "label") <- "Identifier"
write_xpt(xp, "stat-sas.xpt", version = 5, name = "SAMPLE")
RS
/usr/bin/Rscript stata.R
readstat stat-stata.dta stat-sas.sas7bdat >/dev/null

cp stat-spss.sav stat-spss.zsav stat-spss.por stat-spss-empty.sav stat-stata.dta stat-stata-old.dta \
   stat-sas.sas7bdat stat-sas.xpt "$here"/
