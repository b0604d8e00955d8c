#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_plan.h"
#include "model/model_parameters.h"
#include "sweep/sweep_values.h"

namespace quillane {

inline constexpr std::string_view CsvHeader =
    "run,seed,z_a,z_b,a_desirable,a_undesirable,b_desirable,b_undesirable,faded\n";

// Room for the longest row: two 20-digit numbers, two doubles, five small numbers.
inline constexpr std::size_t CsvRowCapacity = 160;

// Writes the run's row, ended by a newline, into out and returns its length. The z scores are
// the shortest decimal form that reads back to the same double, always with '.'.
std::size_t FormatCsvRow(const RunRecord& run, char* out);

// The per-run CSV of a batch. Without sweeps, CsvHeader and FormatCsvRow. With sweeps, each row
// starts with the point and the values of its swept parameters, a column each named as the
// parameter; the recall counts are then named recalled_a_desirable and so on, so that no column
// shares its name with a parameter.
class RunCsv {
 public:
  RunCsv(const std::vector<Sweep>& sweeps, const std::vector<ModelParameters>& points);
  // Room for the longest row: a point below 10000 and two values of at most 24 characters before
  // the row of FormatCsvRow.
  static constexpr std::size_t RowCapacity = CsvRowCapacity + 64;

  const std::string& Header() const { return header_; }
  // Writes the run's row, ended by a newline, into out (RowCapacity) and returns its length.
  std::size_t FormatRow(const RunRecord& run, char* out) const;

 private:
  std::string header_;
  std::vector<std::string> prefixes_;  // "point,value,...," of each point; none without sweeps
};

}  // namespace quillane
