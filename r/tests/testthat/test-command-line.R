# The package gives what quillane-sim gives for the same request, to the byte.

test_that("a batch's summary, points and runs are the command line's", {
  skip_without_cli()
  dir <- local_dir()
  result <- batch(3000, seed = 11, threads = 2, runs_table = TRUE, progress = FALSE,
                  loss = 0.3, fade = 3)
  summary <- cli_text("--runs", "3000", "--seed", "11", "--threads", "2", "--set", "loss=0.3",
                      "--set", "fade=3", "--quiet", "--csv", file.path(dir, "runs.csv"),
                      "--points-csv", file.path(dir, "points.csv"))
  expect_identical(result$summary_text, summary)
  expect_identical(result$points_csv, file_text(file.path(dir, "points.csv")))
  expect_identical(result$runs_csv, file_text(file.path(dir, "runs.csv")))
  expect_same_table(result$points, result$points_csv)
  expect_same_table(result$runs, result$runs_csv)
  expect_identical(result$seed, 11)
})

test_that("a sweep with a link, given as values or as a range, is the command line's", {
  skip_without_cli()
  summary <- cli_text("--runs", "200", "--seed", "5", "--sweep", "b_desirable=3,6,9",
                      "--link", "b_undesirable=1:3:1", "--sweep", "loss=0:0.5:0.25", "--quiet")
  for (sweep in list(list(b_desirable = c(3, 6, 9), loss = "0:0.5:0.25"),
                     c("b_desirable=3,6,9", "loss=0:0.5:0.25"))) {
    result <- batch(200, seed = 5, sweep = sweep, link = list(b_desirable = list(
      b_undesirable = "1:3:1")), progress = FALSE)
    expect_identical(result$summary_text, summary)
    expect_identical(nrow(result$points), 9L)
    expect_identical(result$points$b_undesirable, rep(c(1, 2, 3), each = 3))
  }
})

test_that("another account's batch and run are the command line's", {
  skip_without_cli()
  result <- batch(500, seed = 2, account = "regression", registration = 0.5, progress = FALSE)
  expect_identical(result$summary_text,
                   cli_text("--runs", "500", "--seed", "2", "--account", "regression", "--set",
                            "registration=0.5", "--quiet"))
  one <- run(3, account = "associative")
  expect_identical(paste0(one$log, "\n", collapse = ""),
                   cli_text("--seed", "3", "--account", "associative"))
})

test_that("seeds above 2^53 are taken as strings, to the last one", {
  skip_without_cli()
  for (seed in c("9007199254740993", "18446744073709551615")) {
    result <- batch(50, seed = seed, runs_table = TRUE, progress = FALSE)
    expect_identical(result$summary_text, cli_text("--runs", "50", "--seed", seed, "--quiet"))
    expect_identical(result$seed, seed)
    # The runs' seeds wrap round past 2^64 - 1 and stay exact as text.
    expect_identical(result$runs$seed[1], seed)
  }
})

test_that("one run gives the command line's log, z and recall", {
  skip_without_cli()
  one <- run(42, loss = 0.4)
  expect_identical(paste0(one$log, "\n", collapse = ""),
                   cli_text("--seed", "42", "--set", "loss=0.4"))
  expect_identical(dimnames(one$recall), list(c("A", "B"), c("desirable", "undesirable")))
  # The log's lines 5, 6 and 8: z of A and of B, and the recall table row by row.
  expect_identical(sprintf("%.4f", c(one$z_a, one$z_b)), trimws(one$log[5:6]))
  expect_identical(as.vector(t(one$recall)), as.integer(strsplit(trimws(one$log[8]), " ")[[1]]))
})

test_that("a fit of the example data is the command line's, from a file or a data frame", {
  skip_without_cli()
  dir <- local_dir()
  posterior <- file.path(dir, "posterior.csv")
  summary <- cli_text("fit", example_data(), "--free", "loss", "--free", "exponent=1:5",
                      "--particles", "60", "--max-simulations", "600", "--seed", "3",
                      "--threads", "2", "--quiet", "--posterior-csv", posterior)
  from_file <- fit(example_data(), free = c("loss", "exponent=1:5"), particles = 60,
                   max_simulations = 600, seed = 3, threads = 2, progress = FALSE)
  expect_identical(from_file$summary_text, summary)
  expect_identical(from_file$posterior_csv, file_text(posterior))
  expect_same_table(from_file$posterior, from_file$posterior_csv)
  from_frame <- fit(utils::read.csv(example_data()), free = list(loss = NULL, exponent = c(1, 5)),
                    particles = 60, max_simulations = 600, seed = 3, threads = 2,
                    progress = FALSE)
  expect_identical(from_frame$summary_text,
                   sub(paste("fit of", example_data()), "fit of the data frame", summary,
                       fixed = TRUE))
  expect_identical(from_frame$posterior_csv, from_file$posterior_csv)
  expect_identical(from_frame$generations$generation, seq_len(nrow(from_frame$generations)) - 1)
  expect_true(all(from_frame$predictive$low <= from_frame$predictive$high))
})

test_that("a calibration is the command line's, with its coverage as a table", {
  skip_without_cli()
  summary <- cli_text("calibrate", "--free", "loss", "--participants", "5", "--repeats", "4",
                      "--particles", "30", "--max-simulations", "120", "--seed", "4",
                      "--threads", "1", "--quiet")
  result <- calibrate("loss", participants = 5, repeats = 4, particles = 30,
                      max_simulations = 120, seed = 4, threads = 1, progress = FALSE)
  expect_s3_class(result, "quillane_calibration")
  expect_identical(result$summary_text, summary)
  expect_identical(result$seed, 4)
  expect_identical(result$coverage$parameter, rep("loss", 3))
  expect_identical(result$coverage$level, c(0.5, 0.8, 0.95))
  # Shares of the four fits, each inside its interval, as the table prints them.
  expect_identical(result$coverage$coverage * 4, round(result$coverage$coverage * 4))
  expect_true(all(result$coverage$low <= result$coverage$coverage &
                    result$coverage$coverage <= result$coverage$high))
  for (row in seq_len(nrow(result$coverage))) {
    expect_true(grepl(sprintf("%5.0f%%  %8.3f  [%.3f, %.3f]", 100 * result$coverage$level[row],
                              result$coverage$coverage[row], result$coverage$low[row],
                              result$coverage$high[row]), summary, fixed = TRUE))
  }
})

test_that("a fit's warnings are the summary's notes and warnings, in words", {
  runs <- batch(40, seed = 1, loss = 0.9, runs_table = TRUE, progress = FALSE)$runs
  result <- fit(runs, free = c("loss=0:0.2", "group_noise"), particles = 30,
                max_simulations = 300, seed = 1, progress = FALSE)
  expect_type(result$warnings, "character")
  expect_match(result$warnings[1], "^the prior of group_noise is narrowed to 0 to 44")
  expect_true(any(grepl("hardly ever produces values so", result$warnings, fixed = TRUE)))
  lines <- strsplit(result$summary_text, "\n")[[1]]
  warned <- sub("^warning: ", "", grep("^warning: ", lines, value = TRUE))
  expect_identical(tail(result$warnings, length(warned)), warned)
})

test_that("shards merged are the whole batch, whoever ran them", {
  skip_without_cli()
  dir <- local_dir()
  states <- file.path(dir, c("a.state", "b.state", "c.state"))
  sweep <- list(loss = c(0, 0.5))
  batch(300, seed = 9, sweep = sweep, shard = c(0, 3), state = states[1], progress = FALSE)
  shard <- batch(300, seed = 9, sweep = sweep, shard = c(2, 3), state = states[3],
                 progress = FALSE)
  expect_null(shard$points)
  cli_text("--runs", "300", "--seed", "9", "--sweep", "loss=0,0.5", "--shard", "1/3",
           "--state", states[2], "--quiet")
  merged <- merge(rev(states))
  whole <- batch(300, seed = 9, sweep = sweep, progress = FALSE)
  expect_identical(merged$summary_text, whole$summary_text)
  expect_identical(merged$points_csv, whole$points_csv)
  expect_identical(merged$summary_text, cli_text("merge", states))
  # Two in a row merge into the state of those two, which merges with the third.
  merge(states[1:2], state = file.path(dir, "ab.state"))
  expect_identical(merge(c(file.path(dir, "ab.state"), states[3]))$summary_text,
                   whole$summary_text)
})
