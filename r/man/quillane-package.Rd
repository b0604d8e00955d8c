\name{quillane-package}
\alias{quillane-package}
\alias{quillane}
\docType{package}
\title{Illusory correlation in a multiple-trace memory}
\description{
Seeded runs, batches, sweeps, shard merges and fits of the model, on the engine of
\command{quillane-sim} and with the same bits: the same summary for the same request, the
same points and per-run tables (as data frames), the same fit.

Arguments are read and checked by the engine's request layer, as the command line's options
are: a value refused signals an error of class \code{quillane_error} (with
\code{quillane_usage_error} for a value that cannot be taken, \code{quillane_failure_error}
for a file that cannot be read or written) whose message names the argument and whose
\code{field} element is its name. Ctrl-C stops a batch or a fit within a second; it then
writes no file.
}
\section{Functions}{
\code{\link{parameters}}, \code{\link{accounts}}, \code{\link{run}}, \code{\link{batch}},
\code{\link{merge}}, \code{\link{plot_charts}}, \code{\link{fit}},
\code{\link{run_experiment}}; the vignette: \code{vignette("quillane", package = "quillane")}.
}
\keyword{package}
