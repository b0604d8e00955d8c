#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model_parameters.h"
#include "sweep/sweep_values.h"

namespace quillane {

// The number of points of the sweeps together: the product of their value counts (1 with none).
std::uint64_t PointCount(const std::vector<Sweep>& sweeps);

// The designs of the sweeps on top of the base design: every combination of the swept values,
// the first sweep's slowest, so point p of two sweeps of n1 and n2 values takes value p / n2 of
// the first and p % n2 of the second. Without sweeps, the base design alone.
std::vector<ModelParameters> SweepPoints(const ModelParameters& base,
                                         const std::vector<Sweep>& sweeps);

// The accounts the points run: the base design's, or the values of a sweep of the account.
AccountSet AccountsRun(const ModelParameters& base, const std::vector<Sweep>& sweeps);

// Whether the model can run every point; the error is the line of the first that it cannot.
Result<> ValidatePoints(const std::vector<ModelParameters>& points);

}  // namespace quillane
