# The command line the package is held to: quillane-sim, named by QUILLANE_SIM (the project's
# tests set it; elsewhere the comparisons are skipped).
skip_without_cli <- function() {
  skip_if(Sys.getenv("QUILLANE_SIM") == "", "quillane-sim is not at hand (QUILLANE_SIM)")
}

# What quillane-sim prints on its standard output for `args`, as bytes; it must succeed.
cli_text <- function(...) {
  out <- tempfile()
  on.exit(unlink(out))
  status <- system2(Sys.getenv("QUILLANE_SIM"), shQuote(c(...)), stdout = out)
  expect_equal(status, 0L)
  file_text(out)
}

file_text <- function(path) {
  readChar(path, file.size(path), useBytes = TRUE)
}

example_data <- function() system.file("extdata", "fit-example.csv", package = "quillane")

# A data frame of the package against the CSV the command line wrote: the same columns, each
# number the same double as the command line's cell. The doubles are held to the cells' text,
# not to R's reading of it, which may miss the last bit: a cell of D significant digits is the
# double printed with D digits.
expect_same_table <- function(frame, text) {
  cells <- utils::read.csv(text = text, colClasses = "character")
  expect_identical(names(frame), names(cells))
  expect_identical(nrow(frame), nrow(cells))
  for (name in names(cells)) {
    expect_identical(number_texts(frame[[name]], cells[[name]]), cells[[name]], label = name)
  }
}

number_texts <- function(x, cells) {
  if (is.character(x)) {
    return(x)
  }
  whole <- grepl("^-?[0-9]+$", cells)
  digits <- sub("^0+", "", gsub("[^0-9]", "", sub("[eE].*$", "", cells)))
  texts <- sprintf("%.*g", pmax(nchar(digits), 1L), x)
  texts[whole] <- formatC(x[whole], format = "f", digits = 0)
  texts[cells == "" & is.na(x)] <- ""
  texts
}

# A folder of its own for the test, removed when it ends.
local_dir <- function(env = parent.frame()) {
  dir <- tempfile("quillane-")
  dir.create(dir)
  withr::defer(unlink(dir, recursive = TRUE), envir = env)
  dir
}
