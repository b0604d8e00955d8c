\name{batch}
\alias{batch}
\title{A batch of seeded runs, or a sweep of parameters}
\description{
Runs \code{runs} seeded runs at every point of a design or of a sweep of its parameters, on several threads, as \command{quillane-sim --runs} does, and returns its summary and tables.
}
\usage{
batch(runs, seed = NULL, threads = NULL, sweep = NULL, link = NULL,
      runs_table = FALSE, progress = interactive(), shard = NULL, state = NULL,
      csv = NULL, points_csv = NULL, ...)
}
\arguments{
\item{runs}{runs at every point, at least 1. Run \code{i} has seed \code{seed + i} (modulo
\eqn{2^{64}}).}
\item{seed}{the seed of run 0: a number below \eqn{2^{53}} or a string of digits up to
\eqn{2^{64} - 1}; \code{NULL} takes one from the clock (\code{result$seed} tells which).}
\item{threads}{worker threads, 1 to 256; \code{NULL} takes the machine's. The results do not
depend on them.}
\item{sweep}{the parameters swept, at most four (a grid, the first varying slowest):
\code{list(loss = c(0.1, 0.3))}, \code{list(loss = "0:0.9:0.1")} or texts such as
\code{"loss=0:0.9:0.1"}, as \option{--sweep} takes them.}
\item{link}{parameters that vary with a swept one, value i with value i:
\code{list(b_desirable = list(b_undesirable = "1:8:1"))}, as \option{--link}.}
\item{runs_table}{also return the per-run table (\code{result$runs}), which takes memory for
every run; without it a batch's memory does not grow with its runs.}
\item{progress}{show a progress bar (with the \pkg{cli} package, when it is installed).}
\item{shard}{\code{c(k, m)}: run piece k (0 to m - 1) of m pieces of the batch; needs
\code{state}. Merge the pieces' states with \code{\link{merge}}.}
\item{state}{write the batch's exact statistics to this file, for \code{\link{merge}}.}
\item{csv, points_csv}{also write the per-run table and the points to these files, each with a
\file{datapackage.json} describing it beside it, as \option{--csv} and \option{--points-csv}.}
\item{...}{parameters of the model as \code{name = value} (\code{loss = 0.5}), and \code{account = "NAME"} for an account other than the exemplar memory (see \code{accounts()}).}
}
\details{
The summary and the tables are those of \command{quillane-sim --runs RUNS --seed SEED --quiet}
with the same options, to the byte. The files a batch writes are put in place together when it
is done, or none of them. Ctrl-C stops the batch within a second; it then writes nothing.
}
\value{
A list of class \code{quillane_batch}: \code{summary_text} (what \command{quillane-sim --quiet}
prints), \code{points} (a data frame with the columns of \option{--points-csv}, one row per
point; \code{NULL} for a shard), \code{runs} (the columns of \option{--csv}, when
\code{runs_table} is \code{TRUE}), \code{seed}, \code{shard}, and \code{points_csv} and
\code{runs_csv}, the same tables as the text of the files. Seeds from \eqn{2^{53}} on are
strings, in \code{seed} and in the \code{seed} column of \code{runs}.
}
\seealso{\code{\link{plot_charts}}, \code{\link{merge}}, \code{\link{run_experiment}}}
\examples{
result <- batch(2000, seed = 1, threads = 2, sweep = list(loss = c(0, 0.25, 0.5)),
                progress = FALSE)
result$points[, c("loss", "z_a_mean", "phi_mean")]
cat(result$summary_text)
tryCatch(batch(0), quillane_error = function(e) conditionMessage(e))
}
