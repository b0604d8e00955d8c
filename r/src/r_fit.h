#pragma once

// A fit run for R, as quillane-sim fit runs it: the data read and checked as the command reads
// them, the engine run while R's thread polls, and the texts the command prints and writes.

#include <Rcpp.h>

#include "base/result.h"
#include "quillane/request.h"

namespace quillane::r {

struct FitCall {
  Request request;          // data or observed with participants, free, set, seed, ...
  SEXP progress = nullptr;  // NULL or an R function of (simulations done, budget)
};

// list(seed, summary, posterior, posterior_csv, generations, predictive, warnings).
Result<SEXP> RunFitCall(const FitCall& call);
// A calibration, as quillane-sim calibrate runs it: list(seed, summary, coverage).
Result<SEXP> RunCalibrateCall(const FitCall& call);

}  // namespace quillane::r
