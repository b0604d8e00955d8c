\name{merge}
\alias{merge}
\title{Merge the shards of a batch}
\description{
Merges the state files of the shards of one batch into the result of the whole batch, as \command{quillane-sim merge} does.
}
\usage{
merge(states, state = NULL)
}
\arguments{
\item{states}{the state files of the shards (\code{\link{batch}} with \code{shard} and
\code{state}, or \command{quillane-sim --shard}), in any order.}
\item{state}{also write the merged state to this file. With it, shards in a row that are not
the whole batch merge into the state of those shards, to be merged again later.}
}
\details{
This \code{merge} masks \code{base::merge} once the package is attached; call it as
\code{quillane::merge} to keep both at hand.
}
\value{
The result of the whole batch, to the last bit, as \code{\link{batch}} gives it (without the
per-run table); for shards that are not the whole batch, \code{points} is \code{NULL} and
\code{summary_text} empty.
}
\examples{
dir <- tempfile()
dir.create(dir)
states <- file.path(dir, c("0.state", "1.state"))
for (k in 0:1) batch(500, seed = 3, shard = c(k, 2), state = states[k + 1], progress = FALSE)
cat(quillane::merge(states)$summary_text)
unlink(dir, recursive = TRUE)
}
