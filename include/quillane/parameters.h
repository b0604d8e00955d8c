#pragma once

// The model's parameters: their values (ModelParameters, the standard design by default), the
// table that names them (ParameterTable: name, kind, range, help) and their validation.
//
//   quillane::ModelParameters design;
//   if (auto set = quillane::SetParameter(design, "loss", "0.5"); !set)
//     std::puts(set.error().message.c_str());  // "loss takes a number from 0 to 1, not ..."
//   auto sweep = quillane::ReadSweep("b_desirable=3:9:3");  // three values, as --sweep reads it

#include <string_view>

#include "base/result.h"
#include "model/model_parameters.h"
#include "model/parameter_table.h"
#include "sweep/sweep_grid.h"  // the points of a grid of sweeps and their validation
#include "sweep/sweep_values.h"

namespace quillane {

// Sets parameter `name` to the value written as `text`, as --set NAME=VALUE does. A usage error
// names the parameter and what it takes; `design` is unchanged then.
Result<> SetParameter(ModelParameters& design, std::string_view name, std::string_view text);

// "whole", "odd whole" or "decimal": a parameter's kind as the bindings' tables of parameters
// name it.
std::string_view KindName(ValueKind kind);

// Whether the model can run the design: the counts, the feature blocks and fade together.
Result<> CheckDesign(const ModelParameters& design);

// NAME=FROM:TO:STEP or NAME=V1,V2,...: the values of one swept parameter, as --sweep reads them.
Result<Sweep> ReadSweep(std::string_view text);

}  // namespace quillane
