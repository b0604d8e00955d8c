\name{plot_charts}
\alias{plot_charts}
\title{Draw a batch's charts to a file}
\description{
Draws the charts of a batch or a sweep to a picture file, as \option{--plot} does.
}
\usage{
plot_charts(result, file)
}
\arguments{
\item{result}{the result of \code{\link{batch}} or \code{\link{merge}} in this session.}
\item{file}{a \file{.png}, \file{.svg} or \file{.pdf} file.}
}
\details{
The charts of \option{--plot}: for one design the distribution of z of group A beside cued
recall, for a sweep each measure against its parameters. The file is written whole or not at
all.
}
\value{\code{file}, invisibly.}
\examples{
result <- batch(1000, seed = 1, sweep = list(loss = c(0, 0.5)), progress = FALSE)
file <- tempfile(fileext = ".svg")
plot_charts(result, file)
unlink(file)
}
