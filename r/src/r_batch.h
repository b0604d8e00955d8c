#pragma once

// A batch or a merge run for R: the engine runs on its threads while R's thread polls for the
// interrupt and draws the progress; what comes out is what quillane-sim prints and writes for
// the same options, with the files the request names put in place together or not at all.

#include <Rcpp.h>

#include <string>

#include "base/result.h"
#include "quillane/request.h"

namespace quillane::r {

struct BatchCall {
  Request request;          // the batch and its files
  bool runsTable = false;   // gather the per-run table
  SEXP progress = nullptr;  // NULL or an R function of (done, total)
  std::string experiment;   // the experiment file's text, when it came from one
};

// list(seed, shard, summary, points (a data frame or NULL), points_csv, runs, outcome), the
// outcome an external pointer that plot_charts draws.
Result<SEXP> RunBatchCall(const BatchCall& call);
Result<SEXP> MergeCall(const Rcpp::CharacterVector& states, SEXP state);
// The charts of a batch's outcome, to a .png, .svg or .pdf.
Result<SEXP> PlotCall(SEXP outcome, const std::string& path);

}  // namespace quillane::r
