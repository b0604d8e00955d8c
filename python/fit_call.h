#pragma once

// A fit run for Python, as quillane-sim fit runs it: the data read and checked as the command
// reads them, the engine run without the GIL, and the texts the command prints and writes.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "python/batch_arguments.h"

namespace quillane::python {

struct FitCall {
  Request request;             // data or observed with participants, free, set, seed, ...
  pybind11::object progress;   // None, or called with (simulations done, budget)
  std::string experiment;      // the experiment file's text, when it came from one
  std::string experimentPath;  // and its name, which no output may lead to
};

struct FitOutcome {
  std::uint64_t seed = 0;
  std::string summary;       // what quillane-sim fit --quiet prints
  std::string posteriorCsv;  // what --posterior-csv writes
  std::string generationsCsv, predictiveCsv;
  std::vector<std::string> warnings;  // the notes on the priors, then the warnings of the result
  // A fit of each participant alone (`each`): the summary is its table, the posterior CSV has a
  // participant column, and there are no generations nor predictive check.
  bool each = false;
};

// Raises ValueError for what the command line refuses with exit 2, RuntimeError for a data file
// it refuses with exit 1, KeyboardInterrupt on Ctrl-C.
FitOutcome RunFitCall(const FitCall& call);

struct CompareOutcome {
  std::uint64_t seed = 0;
  std::string summary;       // what quillane-sim compare --quiet prints
  std::string posteriorCsv;  // what --posterior-csv writes
  std::vector<std::string> accounts;
  std::vector<double> probabilities, errors;  // per account, as the summary gives them
};

// A comparison of accounts, as quillane-sim compare runs it; raises as RunFitCall does.
CompareOutcome RunCompareCall(const FitCall& call);

struct CalibrateOutcome {
  std::uint64_t seed = 0;
  std::string summary;      // what quillane-sim calibrate --quiet prints
  std::string coverageCsv;  // per free parameter and level: coverage and its 95 % interval
};

// A calibration, as quillane-sim calibrate runs it; raises as RunFitCall does.
CalibrateOutcome RunCalibrateCall(const FitCall& call);

}  // namespace quillane::python
