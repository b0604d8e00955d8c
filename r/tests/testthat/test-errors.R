# Values refused: an error of class quillane_error, the request layer's message naming the
# argument as R spells it (its field too), and no file written.

test_that("every value refused names its argument, and writes nothing", {
  dir <- local_dir()
  out <- function(name) file.path(dir, name)
  data <- example_data()
  cases <- list(
    list(quote(batch(0, seed = 1, csv = out("runs.csv"))), "usage", "runs",
         "runs takes a whole number from 1 to 18446744073709551615"),
    list(quote(batch(2.5, seed = 1)), "usage", "runs",
         "runs takes a whole number from 1 to 18446744073709551615"),
    list(quote(batch(10, seed = 1, threads = 1000)), "usage", "threads",
         "threads takes a whole number from 1 to 256"),
    list(quote(batch(10, seed = 2^60)), "usage", "seed",
         "seed: numbers from 2^53 on are not exact in R; give the seed as a string"),
    list(quote(batch(10, seed = "18446744073709551616")), "usage", "seed",
         "seed takes a whole number from 0 to 18446744073709551615"),
    list(quote(batch(10, seed = 1, loss = 2, state = out("a.state"))), "usage", "loss",
         "loss must be a number from 0 to 1, not '2'"),
    list(quote(batch(10, seed = 1, nonsense = 2)), "usage", "nonsense",
         "unknown parameter 'nonsense'"),
    list(quote(batch(10, seed = 1, loss = TRUE)), "usage", "loss",
         "loss takes a number, not logical"),
    list(quote(batch(10, seed = 1, account = 2)), "usage", "account",
         "account takes the name of an account, as accounts() lists them"),
    list(quote(batch(10, seed = 1, sweep = list(loss = "a:b"))), "usage", "sweep",
         "sweep loss=a:b: a range is FROM:TO:STEP"),
    list(quote(batch(10, seed = 1, sweep = list(loss = c(0, 1)), link = list(fade = list(
      exponent = 1)))), "usage", "link", "link: fade is not swept"),
    list(quote(batch(10, seed = 1, shard = c(2, 1), state = out("s.state"))), "usage",
         "shard", "shard takes K/M, whole numbers with 0 <= K < M"),
    list(quote(batch(10, seed = 1, csv = out("x.csv"), points_csv = out("x.csv"))), "usage",
         NULL, NULL),
    list(quote(fit(data, free = "loss", seed = 1, max_simulations = 0)), "usage",
         "max_simulations",
         "max_simulations takes a whole number from 1 to 18446744073709551615"),
    list(quote(fit(data, free = "nonsense", seed = 1)), "usage", "free",
         "free: unknown parameter 'nonsense'"),
    list(quote(fit(observed = c(a_desirable = 1), free = "loss", seed = 1)), "usage",
         "participants", "observed needs participants N"),
    list(quote(fit(out("none.csv"), free = "loss", seed = 1,
                   posterior_csv = out("posterior.csv"))), "failure", "", NULL),
    list(quote(calibrate("loss", participants = 5, seed = 1)), "usage", "repeats",
         "calibrate needs repeats R"),
    list(quote(calibrate("fade", participants = 5, repeats = 2, seed = 1)), "usage", "free",
         NULL),
    list(quote(merge(out("none.state"))), "failure", "", NULL),
    list(quote(batch(10, seed = 1, csv = file.path(dir, "no", "x.csv"))), "failure", "", NULL),
    list(quote(plot_charts(list(), out("x.png"))), "usage", "result",
         "plot_charts takes the result of batch() or merge()"))
  for (case in cases) {
    label <- deparse1(case[[1]])
    error <- tryCatch(eval(case[[1]]), quillane_error = identity)
    expect_s3_class(error, "quillane_error")
    expect_identical(error$kind, case[[2]], label = label)
    if (!is.null(case[[3]])) expect_identical(error$field, case[[3]], label = label)
    if (!is.null(case[[4]])) expect_identical(conditionMessage(error), case[[4]], label = label)
  }
  expect_identical(list.files(dir, recursive = TRUE, all.files = TRUE), character())
})
