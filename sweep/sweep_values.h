#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "base/result.h"
#include "model/parameter_table.h"

namespace quillane {

// One dimension of a sweep: a parameter and its values, in the order given, and the parameters
// linked to it, which take their value i together with its value i (each has as many values and
// no links of its own).
struct Sweep {
  const ParameterInfo* parameter = nullptr;
  std::vector<double> values;
  std::vector<Sweep> linked{};
};

// Every parameter the sweeps vary, each with its values and without links: a sweep's own
// parameter, then those linked to it, sweep by sweep. The columns of tables and CSVs.
std::vector<Sweep> SweptColumns(const std::vector<Sweep>& sweeps);

// Links `link` to `sweep`: a usage error when their counts of values differ or the parameter is
// already in the sweep.
Result<> LinkSweep(Sweep& sweep, Sweep link, std::string_view option = "--link");

// Whether the sweeps can make a grid: each parameter swept once, links of matching counts, at
// most MaxSweeps dimensions and MaxSweepPoints points. The error is one line.
Result<> CheckSweeps(const std::vector<Sweep>& sweeps);

// NAME=FROM:TO:STEP or NAME=V1,V2,... A range counts in exact decimal steps, so 0:0.9:0.1 gives
// the doubles nearest to 0, 0.1, ..., 0.9 (0.3 is the same double as --set loss=0.3 gives); it
// ends at the last step that does not pass TO. Every value must be one the parameter takes.
// The error is one line, naming the parameter and what it takes.
// account=NAME1,NAME2,... sweeps the account that runs the points (AccountDimension).
// `option` names the option in the error ("--sweep" or "--link").
Result<Sweep> ParseSweep(std::string_view text, std::string_view option = "--sweep");

}  // namespace quillane
