#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/parameter_table.h"

namespace quillane {

// At most this many points in a sweep, all its parameters together.
inline constexpr std::size_t MaxSweepPoints = 10000;
// At most this many parameters swept together.
inline constexpr std::size_t MaxSweeps = 2;

// One swept parameter and its values, in the order given.
struct Sweep {
  const ParameterInfo* parameter = nullptr;
  std::vector<double> values;
};

// NAME=FROM:TO:STEP or NAME=V1,V2,... A range counts in exact decimal steps, so 0:0.9:0.1 gives
// the doubles nearest to 0, 0.1, ..., 0.9 (0.3 is the same double as --set loss=0.3 gives); it
// ends at the last step that does not pass TO. Every value must be one the parameter takes.
// The error is one line, naming the parameter and what it takes.
Result<Sweep> ParseSweep(std::string_view text);

}  // namespace quillane
