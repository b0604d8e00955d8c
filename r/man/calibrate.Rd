\name{calibrate}
\alias{calibrate}
\title{Check that a fit is calibrated on a design}
\description{
Draws truths from the prior, simulates a data set from each, fits it and reports how often the
central 50, 80 and 95\% intervals covered the truth, as \command{quillane-sim calibrate} does.
}
\usage{
calibrate(free = character(), participants = NULL, repeats = NULL, seed = NULL,
          threads = NULL, particles = NULL, max_simulations = NULL,
          progress = interactive(), ...)
}
\arguments{
\item{free}{the free parameters with their prior ranges, as for \code{\link{fit}}; the truths
are drawn from these priors.}
\item{participants}{the participants of each simulated data set.}
\item{repeats}{the number of truths drawn, each simulated and fitted.}
\item{seed}{as for \code{\link{batch}}; \code{NULL} takes one from the clock.}
\item{threads, particles, max_simulations}{as for \code{\link{fit}}, for each fit; the results
do not depend on the threads.}
\item{progress}{show a progress bar over all the fits (with the \pkg{cli} package, when it is
installed).}
\item{...}{the experiment's design and the fixed parameters as \code{name = value}, and
\code{account = "NAME"}.}
}
\details{
The same seed gives the same bytes as \command{quillane-sim calibrate}. A calibrated fit's
central interval at a level holds the truth in that share of data sets like the design's; the
summary says per parameter whether it is calibrated, over-wide or overconfident. Ctrl-C stops
the calibration within a second.
}
\value{
A list of class \code{quillane_calibration}: \code{seed}, \code{summary_text} (what
\command{quillane-sim calibrate --quiet} prints) and \code{coverage}, a data frame with a row
per free parameter and level: \code{parameter}, \code{level} (0.5, 0.8, 0.95), \code{coverage}
(the share of fits whose central interval held the truth) and \code{low}, \code{high} (its
95\% Wilson interval).
}
\examples{
result <- calibrate("loss", participants = 10, repeats = 4, particles = 30,
                    max_simulations = 120, seed = 1, progress = FALSE)
result$coverage
}
