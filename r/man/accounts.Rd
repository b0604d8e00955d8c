\name{accounts}
\alias{accounts}
\title{The accounts of the effect the engine runs}
\description{
The accounts of the effect (ways a memory can give the illusory correlation) that batches and fits can run, as the engine lists them.
}
\usage{
accounts()
}
\value{
A data frame with one row per account: \code{name} and \code{meaning}. The first account is
the one a batch or a fit runs unless told otherwise.
}
\examples{
accounts()
}
