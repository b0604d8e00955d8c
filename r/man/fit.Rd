\name{fit}
\alias{fit}
\title{Fit the model's parameters to data}
\description{
Estimates the posterior of the free parameters given a researcher's data, as \command{quillane-sim fit} does.
}
\usage{
fit(data = NULL, free = character(), observed = NULL, participants = NULL,
    seed = NULL, threads = NULL, particles = NULL, max_simulations = NULL,
    posterior_csv = NULL, progress = interactive(), ...)
}
\arguments{
\item{data}{a data frame or a CSV file with one row per participant: the columns
\code{a_desirable}, \code{a_undesirable}, \code{b_desirable}, \code{b_undesirable} and
optionally \code{favours_a}, as \code{batch(runs_table = TRUE)$runs} has them.}
\item{free}{the free parameters with their prior ranges: \code{c("loss", "exponent=1:9")} or
\code{list(loss = c(0, 1), exponent = NULL)} (\code{NULL}: all it takes).}
\item{observed, participants}{instead of \code{data}: the means as a paper reports them,
\code{c(a_desirable = 11.2, ...)}, of \code{participants} participants.}
\item{seed}{as for \code{\link{batch}}; \code{NULL} takes one from the clock.}
\item{threads, particles, max_simulations}{as \option{--threads}, \option{--particles} and
\option{--max-simulations}; the results do not depend on the threads.}
\item{posterior_csv}{also write the posterior to this file.}
\item{progress}{show a progress bar (with the \pkg{cli} package, when it is installed).}
\item{...}{the experiment's design and the fixed parameters as \code{name = value}, and \code{account = "NAME"} to fit an account other than the exemplar memory.}
}
\details{
The fit is \command{quillane-sim fit}'s (approximate Bayesian computation by sequential Monte
Carlo), to the same bytes for the same seed. For a data frame the summary's first line says
\samp{fit of the data frame} where the command line names its file. Ctrl-C stops the fit within
a second; it then writes nothing.
}
\value{
A list of class \code{quillane_fit}: \code{posterior} (a data frame of the final particles
with their weights and distances, the columns of \option{--posterior-csv}),
\code{summary_text} (what \command{quillane-sim fit --quiet} prints), \code{generations} (a
data frame: \code{generation}, \code{tolerance}, \code{acceptance_rate},
\code{effective_size}, \code{simulations}), \code{predictive} (the posterior predictive check:
\code{statistic}, \code{observed}, \code{low}, \code{high} of the 95\% interval of simulated
data sets, \code{inside}), \code{warnings} (the summary's notes and warnings in words, a
character vector, empty when there are none), \code{seed} and \code{posterior_csv}.
}
\examples{
data <- system.file("extdata", "fit-example.csv", package = "quillane")
result <- fit(data, free = "loss", particles = 50, max_simulations = 500, seed = 1,
              progress = FALSE)
result$predictive
}
