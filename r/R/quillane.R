#' @useDynLib quillane, .registration = TRUE
NULL

parameters <- function() .Call(C_quillane_parameters)

accounts <- function() .Call(C_quillane_accounts)

run <- function(seed, ...) {
  f <- parameter_fields(add_field(fields(), "seed", seed_text(seed)), list(...))
  result <- value_of(.Call(C_quillane_run, f$field, f$text))
  result$seed <- seed
  structure(result, class = "quillane_run")
}

batch <- function(runs, seed = NULL, threads = NULL, sweep = NULL, link = NULL,
                  runs_table = FALSE, progress = interactive(), shard = NULL, state = NULL,
                  csv = NULL, points_csv = NULL, ...) {
  if (is.null(seed)) seed <- .Call(C_quillane_seed_from_clock)
  f <- whole_fields(fields(), list(runs = runs, seed = seed, threads = threads))
  f <- sweep_fields(parameter_fields(f, list(...)), sweep, link)
  if (!is.null(shard)) f <- add_field(f, "shard", shard_text(shard))
  f <- file_fields(f, list(state = state, csv = csv, points_csv = points_csv))
  bar <- progress_bar(progress, environment(), "Runs")
  batch_result(value_of(.Call(C_quillane_batch, f$field, f$text, isTRUE(runs_table), bar)))
}

batch_result <- function(outcome) {
  structure(list(summary_text = outcome$summary, points = outcome$points, runs = outcome$runs,
                 seed = outcome$seed, shard = outcome$shard, points_csv = outcome$points_csv,
                 runs_csv = outcome$runs_csv, outcome = outcome$outcome),
            class = "quillane_batch")
}

merge <- function(states, state = NULL) {
  if (!is.character(states) || length(states) == 0L) {
    usage_error("merge takes the names of the state files", "states")
  }
  if (!is.null(state)) state <- path_text(state, "state")
  batch_result(value_of(.Call(C_quillane_merge, path.expand(states), state)))
}

plot_charts <- function(result, file) {
  if (!inherits(result, "quillane_batch")) {
    usage_error("plot_charts takes the result of batch() or merge()", "result")
  }
  value_of(.Call(C_quillane_plot, result$outcome, path_text(file, "file")))
  invisible(file)
}

fit <- function(data = NULL, free = character(), observed = NULL, participants = NULL,
                seed = NULL, threads = NULL, particles = NULL, max_simulations = NULL,
                posterior_csv = NULL, progress = interactive(), ...) {
  if (is.null(seed)) seed <- .Call(C_quillane_seed_from_clock)
  f <- whole_fields(fields(), list(seed = seed))
  frame <- NULL
  if (is.data.frame(data)) {
    # The data as the file the fit reads: a CSV of one row per participant.
    frame <- tempfile(fileext = ".csv")
    on.exit(unlink(frame), add = TRUE)
    utils::write.csv(data, frame, row.names = FALSE, quote = FALSE)
    data <- frame
  }
  f <- file_fields(f, list(data = data))
  if (!is.null(observed)) f <- add_field(f, "observed", observed_text(observed))
  f <- whole_fields(f, list(participants = participants, threads = threads,
                            particles = particles, max_simulations = max_simulations))
  f <- file_fields(f, list(posterior_csv = posterior_csv))
  for (text in free_texts(free)) f <- add_field(f, "free", text)
  f <- parameter_fields(f, list(...))
  bar <- progress_bar(progress, environment(), "Simulations")
  result <- fit_result(value_of(.Call(C_quillane_fit, f$field, f$text, bar)))
  if (!is.null(frame)) {
    result$summary_text <- sub(paste("fit of", frame), "fit of the data frame",
                               result$summary_text, fixed = TRUE)
  }
  result
}

fit_result <- function(outcome) {
  structure(list(posterior = outcome$posterior, summary_text = outcome$summary,
                 generations = outcome$generations, predictive = outcome$predictive,
                 warnings = outcome$warnings, seed = outcome$seed,
                 posterior_csv = outcome$posterior_csv),
            class = "quillane_fit")
}

calibrate <- function(free = character(), participants = NULL, repeats = NULL, seed = NULL,
                      threads = NULL, particles = NULL, max_simulations = NULL,
                      progress = interactive(), ...) {
  if (is.null(seed)) seed <- .Call(C_quillane_seed_from_clock)
  f <- whole_fields(fields(), list(seed = seed, participants = participants, repeats = repeats,
                                   threads = threads, particles = particles,
                                   max_simulations = max_simulations))
  for (text in free_texts(free)) f <- add_field(f, "free", text)
  f <- parameter_fields(f, list(...))
  bar <- progress_bar(progress, environment(), "Simulations")
  outcome <- value_of(.Call(C_quillane_calibrate, f$field, f$text, bar))
  structure(list(seed = outcome$seed, summary_text = outcome$summary,
                 coverage = outcome$coverage),
            class = "quillane_calibration")
}

experiment_whole <- c("runs", "seed", "threads", "participants", "particles", "max_simulations")
experiment_files <- c("state", "csv", "points_csv", "plot", "posterior_csv", "data")

# The fields of run_experiment's overrides.
override_fields <- function(overrides) {
  names <- parameters()$name
  f <- fields()
  for (key in names(overrides)) {
    value <- overrides[[key]]
    if (key %in% names) {
      f <- parameter_fields(f, overrides[key])
    } else if (key %in% experiment_whole) {
      f <- whole_fields(f, overrides[key])
    } else if (key %in% experiment_files) {
      f <- file_fields(f, overrides[key])
    } else if (key == "observed") {
      f <- add_field(f, "observed", observed_text(value))
    } else if (key == "shard") {
      f <- add_field(f, "shard", shard_text(value))
    } else if (key == "free") {
      for (text in free_texts(value)) f <- add_field(f, "free", text)
    } else if (key == "sweep") {
      f <- sweep_fields(f, value, overrides$link)
    } else if (key != "link") {
      usage_error(sprintf("run_experiment takes no argument %s", key), key)
    }
  }
  if (!is.null(overrides$link) && is.null(overrides$sweep)) {
    usage_error("link goes with sweep", "link")
  }
  f
}

# The overrides come before runs_table, so that runs = N is not taken for it.
run_experiment <- function(path, ..., runs_table = FALSE, progress = interactive()) {
  f <- override_fields(list(...))
  bar <- progress_bar(progress, environment(), "Runs")
  outcome <- value_of(.Call(C_quillane_run_experiment, path_text(path, "path"), f$field, f$text,
                            isTRUE(runs_table), bar))
  if (is.null(outcome$posterior)) batch_result(outcome) else fit_result(outcome)
}

print.quillane_batch <- function(x, ...) {
  cat(sprintf("quillane batch (seed %s)\n", format(x$seed, scientific = FALSE)))
  cat(x$summary_text)
  invisible(x)
}

print.quillane_fit <- function(x, ...) {
  cat(sprintf("quillane fit (seed %s)\n", format(x$seed, scientific = FALSE)))
  cat(x$summary_text)
  invisible(x)
}

print.quillane_calibration <- function(x, ...) {
  cat(sprintf("quillane calibration (seed %s)\n", format(x$seed, scientific = FALSE)))
  cat(x$summary_text)
  invisible(x)
}

print.quillane_run <- function(x, ...) {
  cat(x$log, sep = "\n")
  invisible(x)
}
