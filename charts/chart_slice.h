#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "batch/batch_statistics.h"
#include "model/model_parameters.h"
#include "model/parameter_table.h"
#include "sweep/sweep_values.h"

// The charts draw at most two dimensions of a sweep; a sweep of more is drawn as a slice, every
// other dimension held at one of its values.
namespace quillane {

// A dimension held at one value: its parameter (or one linked to it) and the value.
struct SliceValue {
  const ParameterInfo* parameter = nullptr;
  double value = 0;
};

// The name of a dimension on an axis: its parameter and those linked to it, "b_desirable +
// b_undesirable"; and the label of its value i, "(2, 1)" when parameters are linked.
std::string DimensionName(const Sweep& dimension);
std::string DimensionValue(const Sweep& dimension, std::size_t i);

// NAME=VALUE, the value as a parameter's is read. An error is about the field "plot_slice", which
// it names as `shown` (the front end's spelling of it).
Result<SliceValue> ParseSliceValue(std::string_view text, std::string_view shown = "plot_slice");

// The points of one slice, in point order, with the statistics of those run so far.
struct ChartSlice {
  std::vector<Sweep> sweeps;  // the dimensions drawn: at most two
  std::vector<ModelParameters> points;
  std::vector<BatchStatistics> stats;
};

// The slice of the sweeps where each dimension named in `at` takes that value and every other
// dimension beyond the first two not named takes its first value. `stats` holds the points run so
// far, in point order. A usage error when `at` names a parameter not swept, a value not among its
// values, or a dimension twice: about the field "plot_slice", named as `shown`.
Result<ChartSlice> SliceOf(const std::vector<Sweep>& sweeps,
                           const std::vector<ModelParameters>& points,
                           const std::vector<BatchStatistics>& stats,
                           const std::vector<SliceValue>& at = {},
                           std::string_view shown = "plot_slice");

}  // namespace quillane
