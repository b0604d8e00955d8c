#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/batch_summary.h"
#include "model/model_parameters.h"
#include "sweep/sweep_values.h"

namespace quillane {

// The CSV of --points-csv: a header, then one row per point with its number, the values of the
// swept parameters (a column each, named as the parameter) and every statistic of the point in
// the shortest form that reads back to the same double, always with '.'. A statistic that is not
// defined (an sd of one run, a share of none presented) is an empty field.
std::string PointsCsvHeader(const std::vector<Sweep>& sweeps);
std::string PointsCsvRow(const std::vector<Sweep>& sweeps, std::uint64_t point,
                         const ModelParameters& design, const BatchSummary& summary);

}  // namespace quillane
