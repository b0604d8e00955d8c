#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "quillane/request.h"

// Experiment files: a TOML file that says what a request says (runs, seed, threads, parameters,
// sweeps with their links, outputs, a fit), so that an experiment is run, kept and shared as one
// file, from any front end. For example:
//
//   runs = 10000
//   seed = 1
//   [parameters]
//   fade = 4
//   [[sweep]]                  # one dimension per [[sweep]], the first varying slowest
//   b_desirable = "2:16:2"     # a range or list as --sweep takes it, or an array of values
//   b_undesirable = "1:8:1"    # further parameters of a [[sweep]] are linked to its first
//   [[sweep]]
//   loss = [0, 0.25, 0.5]
//   [outputs]
//   points_csv = "points.csv"  # relative to the file's folder
//   plot = "sweep.svg"
//   [fit]                      # a fit instead of a batch: its data and free parameters
//   data = "participants.csv"  # or observed = "a_desirable=M,..." with participants = N
//   free = ["loss=0:1", "exponent"]
//   particles = 1000
namespace quillane {

// One setting of the file as the field of a request that says the same.
struct ExperimentEntry {
  std::string field;  // "set"; "logs" and "quiet" are switched on by their entry
  std::string value;  // "loss=0.5"
  std::string key;    // "parameters.loss", for messages
  std::int64_t line = 0;
};

struct Experiment {
  std::string path;                      // as given
  std::string text;                      // the file's contents
  std::vector<ExperimentEntry> entries;  // in the order the command line would give them

  // Whether the file asks for a fit ([fit]) rather than a batch.
  bool Fit() const;
};

// Reads and checks the file: a usage error "FILE:LINE: KEY: problem" for a syntax error, an
// unknown key, a value of the wrong type or a value out of range; a failure when it cannot be
// read.
Result<Experiment> ReadExperimentFile(const std::string& path);
// The same for text that was read from `path`.
Result<Experiment> ParseExperiment(std::string_view text, const std::string& path);

// Puts the experiment's settings into the request, in order, as ReadField reads them; an error
// is "FILE:LINE: KEY: problem", the problem naming fields in the front end's spelling.
Result<> ApplyExperiment(const Experiment& experiment, Request& request,
                         Spelling spelling = Spelling::Option);

// The experiment's request, giving way to what is `given` beside it: a parameter set there
// leaves the file's value to it, any sweep all of the file's sweeps and the file's values of the
// parameters it sweeps, any plot slice all of the file's, any free parameter all of the file's,
// data or observed means the file's data; the caller reads its fields on top, which replace the
// file's values of the others.
Result<Request> ExperimentBeneath(const Experiment& experiment, const Request& given,
                                  Spelling spelling);

// The experiment file of a batch: every parameter (so that it means the same whatever the
// defaults of a later version), the sweeps, runs, seed, threads and outputs, the outputs' paths
// relative to `folder` (the folder the file is written to).
// Without a seed, the file has none and each run of it takes one from the clock.
std::string ExperimentText(const Request& request, std::optional<std::uint64_t> seed,
                           const std::string& folder);

// The folder of a file name: "." for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace quillane
