test_that("the tables of parameters and accounts come from the engine", {
  table <- parameters()
  expect_identical(names(table), c("name", "kind", "default", "min", "max", "range", "meaning"))
  expect_true(all(c("loss", "fade", "a_desirable") %in% table$name))
  expect_true(all(table$min <= table$default & table$default <= table$max))
  expect_true("exemplar" %in% accounts()$name)
  expect_identical(names(accounts()), c("name", "meaning"))
})

test_that("a batch's results do not depend on its threads, and keep no runs unless asked", {
  one <- batch(500, seed = 2, threads = 1, progress = FALSE)
  two <- batch(500, seed = 2, threads = 2, progress = FALSE)
  expect_identical(one$summary_text, two$summary_text)
  expect_null(one$runs)
  expect_identical(nrow(one$points), 1L)
})

test_that("a batch and an experiment file write their files together", {
  dir <- local_dir()
  file <- file.path(dir, "sweep.toml")
  writeLines(c("runs = 100", "seed = 4", "[[sweep]]", "loss = [0, 0.5]", "[outputs]",
               "points_csv = \"points.csv\"", "plot = \"sweep.svg\""), file)
  result <- run_experiment(file, progress = FALSE, runs = 150)
  direct <- batch(150, seed = 4, sweep = list(loss = c(0, 0.5)), progress = FALSE)
  expect_identical(result$summary_text, direct$summary_text)
  expect_identical(file_text(file.path(dir, "points.csv")), direct$points_csv)
  expect_true(file.size(file.path(dir, "sweep.svg")) > 0)
  plot_charts(direct, file.path(dir, "again.png"))
  expect_identical(readBin(file.path(dir, "again.png"), "raw", 8),
                   as.raw(c(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)))
})

test_that("a batch stopped from R writes nothing and ends as R's interrupt", {
  dir <- local_dir()
  stop_at_first <- function(done, total) invokeRestart("abort")
  # More runs than could ever end: only the stop ends it.
  request <- c(runs = "1000000000000", seed = "1", csv = file.path(dir, "runs.csv"),
               state = file.path(dir, "a.state"))
  ended <- tryCatch(.Call(quillane:::C_quillane_batch, names(request), unname(request), FALSE,
                          stop_at_first),
                    interrupt = function(condition) "interrupted")
  expect_identical(ended, "interrupted")
  expect_identical(list.files(dir, all.files = TRUE, no.. = TRUE), character())
})

test_that("Ctrl-C stops a batch and a fit, and they write nothing", {
  skip_on_os("windows")
  dir <- local_dir()
  script <- file.path(dir, "stopped.R")
  cases <- c(
    sprintf("batch(1e12, seed = 1, threads = 2, csv = '%s', state = '%s', progress = FALSE)",
            file.path(dir, "runs.csv"), file.path(dir, "a.state")),
    sprintf(paste("fit('%s', free = 'loss', particles = 1000, max_simulations = 1e12,",
                  "seed = 1, threads = 2, posterior_csv = '%s', progress = FALSE)"),
            example_data(), file.path(dir, "posterior.csv")))
  out <- file.path(dir, "out")
  for (call in cases) {
    unlink(out)
    writeLines(c("suppressPackageStartupMessages(library(quillane))", "cat('started\n')",
                 sprintf("tryCatch(%s, interrupt = function(e) cat('interrupted\n'))", call),
                 "cat('went on\n')"), script)
    # R started in the background, sent SIGINT once it runs the call.
    shell <- sprintf(paste("'%s' --vanilla '%s' >'%s' 2>&1 & pid=$!;",
                           "n=0; until grep -q started '%s' 2>/dev/null || [ $n -ge 600 ]; do",
                           "sleep 0.1; n=$((n + 1)); done;",
                           "sleep 1; kill -INT $pid; wait $pid"),
                     file.path(R.home("bin"), "Rscript"), script, out, out)
    expect_identical(system2("sh", c("-c", shQuote(shell))), 0L)
    # R writes a newline of its own when the interrupt comes.
    expect_identical(setdiff(readLines(out), ""),
                     c("started", "interrupted", "went on"),
                     label = call)
    expect_setequal(list.files(dir), c("stopped.R", "out"))
  }
})
