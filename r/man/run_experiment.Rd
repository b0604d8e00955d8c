\name{run_experiment}
\alias{run_experiment}
\title{Run an experiment file}
\description{
Runs the batch or the fit an experiment file describes, as \command{quillane-sim --experiment} does.
}
\usage{
run_experiment(path, ..., runs_table = FALSE, progress = interactive())
}
\arguments{
\item{path}{an experiment file (TOML), as \command{quillane-sim --experiment} reads it.}
\item{...}{the arguments of \code{\link{batch}} and \code{\link{fit}} (\code{runs},
\code{seed}, \code{loss = 0.5}, \code{sweep}, \code{free}, \code{csv}, ...), each taking the
place of the file's setting as the options given beside \option{--experiment} do.}
\item{runs_table, progress}{as for \code{\link{batch}}.}
}
\value{
The result of \code{\link{batch}}, or of \code{\link{fit}} when the file has a \code{[fit]}
table. The outputs the file's \code{[outputs]} name are written, relative to its folder, and put
in place together.
}
\examples{
file <- tempfile(fileext = ".toml")
writeLines(c("runs = 500", "seed = 1", "[[sweep]]", "loss = [0, 0.5]"), file)
run_experiment(file, runs = 200, progress = FALSE)$points[, c("loss", "z_a_mean")]
unlink(file)
}
