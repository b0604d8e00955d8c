\name{run}
\alias{run}
\title{One run of the experiment from a seed}
\description{
One simulated participant from a seed: the same results and log as \command{quillane-sim --seed SEED}.
}
\usage{
run(seed, ...)
}
\arguments{
\item{seed}{the run's seed, 0 to \eqn{2^{64} - 1}: a number below \eqn{2^{53}}, or a string of
digits for any seed.}
\item{...}{parameters of the model as \code{name = value} (\code{loss = 0.5}), and
\code{account = "NAME"} for another account; see
\code{\link{parameters}}.}
}
\value{
A list of class \code{quillane_run}: \code{z_a}, \code{z_b} (the overall evaluation of groups A
and B as z scores), \code{recall} (a 2 x 2 integer matrix, rows \code{A} and \code{B}, columns
\code{desirable} and \code{undesirable}: the behaviours attributed to each group), \code{faded}
(traces lost to forgetting), \code{log} (the ten lines \command{quillane-sim --seed} prints, as
a character vector) and \code{seed}.
}
\examples{
one <- run(42, loss = 0.4)
one$recall
one$z_a
}
