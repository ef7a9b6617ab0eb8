# Shared by the check_*.R scripts: the data-set reader and the program's p-value text.
# Data sets: lines "name: v1 v2 ..." with "_" for an empty cell (read as NA).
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

# p as the reports print it; a p that is not a number cannot be computed.
ptext <- function(p) {
  if (!is.finite(p)) return("p=計算できません")
  if (p < 1e-4) "p<0.0001" else sprintf("p=%5.4f", p)
}
