\name{parameters}
\alias{parameters}
\title{The model's parameters}
\description{
The table of the model's parameters: their names, defaults, ranges and meanings.
}
\usage{
parameters()
}
\value{
A data frame with one row per parameter: \code{name} (as the arguments of \code{\link{batch}},
\code{\link{run}} and \code{\link{fit}} spell it), \code{kind} (\code{"whole"},
\code{"odd whole"} or \code{"decimal"}), \code{default}, \code{min}, \code{max}, \code{range}
(what it takes, in words) and \code{meaning}, as \command{quillane-sim --help} lists them.
}
\examples{
parameters()[, c("name", "default", "range")]
}
