#pragma once

// A batch as Python describes it, read into the public API's Batch with the command line's
// checks and its one-line messages.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "quillane/batch.h"
#include "quillane/parameters.h"

namespace quillane::python {

// Each parameter as NAME and the text of its value, as --set NAME=VALUE takes them.
using ParameterTexts = std::vector<std::pair<std::string, std::string>>;

struct BatchArguments {
  std::uint64_t runs = 1;
  std::uint64_t seed = 0;
  int threads = 0;                  // 0: the hardware's
  ParameterTexts parameters;        // as --set
  std::vector<std::string> sweeps;  // as --sweep: NAME=FROM:TO:STEP or NAME=V1,V2,...
  std::optional<Shard> shard;
  bool withState = false;  // a state file is written; a shard needs one
};

// The design of --set NAME=VALUE ...: the error is the line quillane-sim prints.
Result<ModelParameters> DesignOf(const ParameterTexts& parameters);

// The batch quillane-sim runs for the same options, or the line it prints to refuse them.
Result<Batch> BatchOf(const BatchArguments& arguments);

}  // namespace quillane::python
