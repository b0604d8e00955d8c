#pragma once

// How the package's C++ hands results and errors to its R functions: a list with `value`, or
// with `error` (its kind, message and field, for R to signal as a condition of class
// quillane_error). An interruption becomes R's own interrupt instead, as Ctrl-C at the prompt.

#include <Rcpp.h>

#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "quillane/request.h"

namespace quillane::r {

// (field, text) as ReadField takes them, from two character vectors of equal length.
using FieldTexts = std::vector<std::pair<std::string, std::string>>;
FieldTexts FieldTextsOf(const Rcpp::CharacterVector& fields, const Rcpp::CharacterVector& texts);

// The request of the fields, each read in turn on top of `start`; an error names the field as
// R's arguments do (the keywords' spelling: max_simulations).
Result<Request> RequestOf(const FieldTexts& fields, Request start = {});

// list(value = ...) or list(error = list(kind, message, field)); throws Rcpp's interrupt for an
// interruption, which Rcpp turns into R's interrupt once the C++ frames are gone.
SEXP Reply(Result<SEXP> result);

// A seed as R shows it: a number below 2^53, a string from there on.
SEXP SeedValue(std::uint64_t seed);

}  // namespace quillane::r
