# Parses R code the way a user pastes it and checks that no sheet text left its quotes.
#   Rscript parse_check.R FILE assignments N    N lines of the form NAME<-c("TEXT"), each name
#                                               read by R as the same text as its string
#   Rscript parse_check.R FILE calls F1,F2,...  every function the code calls is one of these
args <- commandArgs(trailingOnly = TRUE)
fail <- function(...) {
  cat("FAIL:", ..., "\n")
  quit(status = 1)
}
exprs <- tryCatch(parse(args[1], encoding = "UTF-8", keep.source = FALSE),
                  error = function(e) fail("R cannot parse the code:", conditionMessage(e)))
if (args[2] == "assignments") {
  if (length(exprs) != as.integer(args[3])) fail("expected", args[3], "expressions, R read", length(exprs))
  for (i in seq_along(exprs)) {
    e <- exprs[[i]]
    ok <- is.call(e) && identical(e[[1]], as.name("<-")) && is.name(e[[2]]) && is.call(e[[3]]) &&
      identical(e[[3]][[1]], as.name("c")) && length(e[[3]]) == 2 && is.character(e[[3]][[2]])
    if (!ok) fail("line", i, "is not one assignment:", deparse(e))
    if (as.character(e[[2]]) != e[[3]][[2]]) fail("line", i, "reads as two texts:", deparse(e))
  }
} else {
  allowed <- strsplit(args[3], ",", fixed = TRUE)[[1]]
  called <- character()
  walk <- function(e) {
    if (!is.call(e)) return(invisible())
    if (is.name(e[[1]])) called <<- c(called, as.character(e[[1]]))
    for (k in seq_along(e)[-1]) walk(e[[k]])
  }
  for (e in exprs) walk(e)
  extra <- setdiff(called, allowed)
  if (length(extra) > 0) fail("the code calls", paste(extra, collapse = " "))
}
cat("OK\n")
