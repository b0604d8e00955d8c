#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/batch_summary.h"
#include "model/model_parameters.h"
#include "sweep/sweep_values.h"

namespace quillane {

// The table of a sweep on stdout, one row per point: the swept values; the mean z of group A
// with its 95 % interval; the share of runs with z_A > 0; the share of undesirable behaviours
// attributed to B with the presented share; the mean phi with its interval; the mean number of
// faded traces; the two biases (share to B and phi, recalled minus presented); the share of runs
// at the clamp. Numbers with four decimals and '.'.
class PointTable {
 public:
  explicit PointTable(const std::vector<Sweep>& sweeps);
  std::string Header() const;
  std::string Row(std::uint64_t point, const ModelParameters& design,
                  const BatchSummary& summary) const;

 private:
  std::vector<Sweep> sweeps_;  // one per column: SweptColumns
  std::vector<int> widths_;    // of the swept parameters' columns
};

}  // namespace quillane
