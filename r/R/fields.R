# Arguments as the request layer reads them: each a field name with the text of its value, the
# way quillane-sim reads its options. The layer checks them and names the argument at fault;
# these functions only spell R's values as text.

# A number in its shortest form that reads back as the same double; whole numbers in digits.
number_text <- function(x) {
  if (is.finite(x) && x == trunc(x) && abs(x) < 2^53) {
    return(formatC(x, format = "f", digits = 0))
  }
  for (digits in 15:17) {
    text <- formatC(x, format = "g", digits = digits)
    if (identical(as.numeric(text), x)) break
  }
  gsub(" ", "", text, fixed = TRUE)
}

# One value of argument `name` as text: a number or a string.
value_text <- function(value, name) {
  if (is.character(value) && length(value) == 1L && !is.na(value)) {
    return(value)
  }
  if (is.numeric(value) && length(value) == 1L && !is.na(value)) {
    return(number_text(as.numeric(value)))
  }
  usage_error(sprintf("%s takes a number, not %s", name, describe(value)), name)
}

# Values of a sweep or a link: a vector of numbers, or a range or list as text.
values_text <- function(values, name) {
  if (is.character(values) && length(values) == 1L) {
    return(values)
  }
  if (is.numeric(values) && length(values) >= 1L && !anyNA(values)) {
    return(paste(vapply(as.numeric(values), number_text, ""), collapse = ","))
  }
  usage_error(sprintf("%s takes numbers or \"FROM:TO:STEP\", not %s", name, describe(values)),
              name)
}

# A seed: a number below 2^53 (exact in R), or digits for any seed up to 2^64 - 1.
seed_text <- function(seed) {
  if (is.numeric(seed) && length(seed) == 1L && !is.na(seed) && abs(seed) >= 2^53) {
    usage_error("seed: numbers from 2^53 on are not exact in R; give the seed as a string",
                "seed")
  }
  value_text(seed, "seed")
}

describe <- function(value) {
  if (length(value) != 1L) sprintf("%d values", length(value)) else class(value)[1]
}

path_text <- function(path, name) {
  if (is.character(path) && length(path) == 1L && !is.na(path)) {
    return(path.expand(path))
  }
  usage_error(sprintf("%s takes a file name", name), name)
}

fields <- function() list(field = character(), text = character())

add_field <- function(f, field, text) {
  f$field <- c(f$field, field)
  f$text <- c(f$text, text)
  f
}

# The model's parameters given as arguments (loss = 0.5), as --set NAME=VALUE.
# account = "NAME" names the account (as --account); every other argument sets a parameter.
parameter_fields <- function(f, params) {
  for (name in names(params)) {
    value <- params[[name]]
    if (identical(name, "account")) {
      if (!is.character(value) || length(value) != 1L || is.na(value)) {
        usage_error("account takes the name of an account, as accounts() lists them", "account")
      }
      f <- add_field(f, "account", value)
    } else {
      f <- add_field(f, "set", paste0(name, "=", value_text(value, name)))
    }
  }
  f
}

# Each sweep, followed by the parameters linked to it.
sweep_fields <- function(f, sweep, link) {
  texts <- sweep_texts(sweep)
  swept <- sub("=.*", "", texts)
  if (!is.null(link) && (!is.list(link) || is.null(names(link)) ||
                         !all(vapply(link, is.list, TRUE)))) {
    usage_error("link takes list(swept = list(linked = values or \"FROM:TO:STEP\"))", "link")
  }
  for (name in setdiff(names(link), swept)) {
    usage_error(sprintf("link: %s is not swept", name), "link")
  }
  for (i in seq_along(texts)) {
    f <- add_field(f, "sweep", texts[[i]])
    linked <- link[[swept[[i]]]]
    for (name in names(linked)) {
      f <- add_field(f, "link", paste0(name, "=", values_text(linked[[name]], name)))
    }
  }
  f
}

sweep_texts <- function(sweep) {
  if (is.null(sweep)) {
    return(character())
  }
  if (is.character(sweep) && is.null(names(sweep))) {
    return(sweep)
  }
  if (is.list(sweep) && !is.null(names(sweep)) && all(names(sweep) != "")) {
    return(vapply(names(sweep), function(name) {
      paste0(name, "=", values_text(sweep[[name]], name))
    }, "", USE.NAMES = FALSE))
  }
  usage_error("sweep takes list(name = values or \"FROM:TO:STEP\") or \"NAME=...\" texts",
              "sweep")
}

# NAME or NAME=LO:HI texts as --free takes them, from texts or list(name = c(lo, hi) or NULL).
free_texts <- function(free) {
  if (is.character(free) && is.null(names(free))) {
    return(free)
  }
  if (is.list(free) && !is.null(names(free))) {
    return(vapply(names(free), function(name) {
      bounds <- free[[name]]
      if (is.null(bounds)) {
        name
      } else if (is.character(bounds) && length(bounds) == 1L) {
        paste0(name, "=", bounds)
      } else if (is.numeric(bounds) && length(bounds) == 2L) {
        paste0(name, "=", number_text(bounds[[1]]), ":", number_text(bounds[[2]]))
      } else {
        usage_error(sprintf("free takes c(low, high) or NULL for %s", name), "free")
      }
    }, "", USE.NAMES = FALSE))
  }
  usage_error("free takes list(name = c(low, high) or NULL) or \"NAME[=LO:HI]\" texts", "free")
}

observed_text <- function(observed) {
  if (is.character(observed) && length(observed) == 1L) {
    return(observed)
  }
  if (is.numeric(observed) && !is.null(names(observed))) {
    observed <- as.list(observed)
  }
  if (is.list(observed) && !is.null(names(observed))) {
    return(paste(vapply(names(observed), function(name) {
      paste0(name, "=", value_text(observed[[name]], name))
    }, ""), collapse = ","))
  }
  usage_error("observed takes c(a_desirable = M, ...) or the text of --observed", "observed")
}

shard_text <- function(shard) {
  if (is.character(shard) && length(shard) == 1L) {
    return(shard)
  }
  if (is.numeric(shard) && length(shard) == 2L && !anyNA(shard)) {
    return(paste(number_text(shard[[1]]), number_text(shard[[2]]), sep = "/"))
  }
  usage_error("shard takes c(k, m), whole numbers with 0 <= k < m", "shard")
}

whole_fields <- function(f, values) {
  for (name in names(values)) {
    if (!is.null(values[[name]])) {
      text <- if (name == "seed") seed_text(values[[name]]) else value_text(values[[name]], name)
      f <- add_field(f, name, text)
    }
  }
  f
}

file_fields <- function(f, files) {
  for (name in names(files)) {
    if (!is.null(files[[name]])) f <- add_field(f, name, path_text(files[[name]], name))
  }
  f
}

# The error of a value refused, as a condition of class quillane_error with the argument's name.
usage_error <- function(message, field = "", kind = "usage", call = sys.call(-1L)) {
  stop(structure(class = c(paste0("quillane_", kind, "_error"), "quillane_error", "error",
                           "condition"),
                 list(message = message, call = call, field = field, kind = kind)))
}

# The value of a reply from the compiled part, or its error signalled.
value_of <- function(reply, call = sys.call(-1L)) {
  if (!is.null(reply$error)) {
    usage_error(reply$error$message, reply$error$field, reply$error$kind, call)
  }
  reply$value
}

# A progress bar of the cli package for progress = TRUE, when cli is installed; NULL otherwise.
progress_bar <- function(wanted, frame, name) {
  if (!isTRUE(wanted) || !requireNamespace("cli", quietly = TRUE)) {
    return(NULL)
  }
  bar <- NULL
  function(done, total) {
    if (is.null(bar)) bar <<- cli::cli_progress_bar(name, total = total, .envir = frame)
    cli::cli_progress_update(id = bar, set = done, .envir = frame)
  }
}
