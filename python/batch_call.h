#pragma once

// A batch or a merge run for Python: the engine runs without the GIL, Ctrl-C and the progress
// callback are looked at every few hundredths of a second, and what comes out is held as the
// texts and files quillane-sim writes for the same options.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "python/batch_arguments.h"
#include "quillane/job.h"
#include "quillane/report.h"
#include "quillane/shard.h"

namespace quillane::python {

struct BatchCall {
  Request request;             // the batch and its files
  bool runsTable = false;      // gather the rows of the per-run CSV
  pybind11::object progress;   // None, or called with (runs done, runs in all)
  std::string experiment;      // the experiment file's text, when it came from one
  std::string experimentPath;  // and its name, which no output may lead to
};

// What a batch or a merge gives back.
struct BatchOutcome {
  BatchDesign design;
  std::uint64_t seed = 0;
  bool shard = false;                   // only part of the runs: no points, no charts
  std::vector<BatchStatistics> points;  // of every point, unless a shard
  std::string summary;                  // what quillane-sim --quiet prints
  std::string pointsCsv;                // --points-csv, unless a shard
  std::optional<std::string> runsCsv;   // --csv, when asked for
};

// Raise the usage error as ValueError and any other failure as RuntimeError; KeyboardInterrupt
// (or the progress callback's exception) is raised as it came.
BatchOutcome RunBatchCall(const BatchCall& call);
BatchOutcome MergeCall(const std::vector<std::string>& states,
                       const std::optional<std::string>& state);

// How Python runs a job: outputs named by their keywords, the engine's provenance, the
// experiment file (when there is one) an input.
JobSetup PythonSetup(const std::string& experiment, const std::string& experimentPath);

// Throws the error as the Python exception of its kind.
[[noreturn]] void Raise(const Error& error);

}  // namespace quillane::python
