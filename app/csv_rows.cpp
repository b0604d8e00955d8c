/*
 * Formats runs as CSV rows, with the point and its swept values in front when there is a sweep.
 * RunCsv builds those prefixes once per point, and FormatRow copies the one for the run before
 * FormatCsvRow adds the results.
 */
#include "app/csv_rows.h"

#include <charconv>
#include <cstring>

#include "run/batch_statistics.h"

namespace quillane {
namespace {

template <class T>
char* Field(char* at, T value) {
  // Up to 32 characters and a comma may be written, so the caller's buffer must have room; nothing
  // here checks it.
  at = std::to_chars(at, at + 32, value).ptr;
  *at = ',';
  return at + 1;
}

// The names must keep the order in which FormatCsvRow writes its fields.
constexpr std::string_view SweepResultColumns =
    "run,seed,z_a,z_b,recalled_a_desirable,recalled_a_undesirable,recalled_b_desirable,"
    "recalled_b_undesirable,faded\n";

}  // namespace

std::size_t FormatCsvRow(const RunRecord& run, char* out) {
  char* at = out;
  at = Field(at, run.run);
  at = Field(at, run.seed);
  at = Field(at, run.results.z[0]);
  at = Field(at, run.results.z[1]);
  for (const auto& [group, valence] : RecallCells)
    at = Field(at, run.results.counts[group][valence]);
  at = Field(at, run.results.faded);
  // Turns the comma after the last field into the line end.
  at[-1] = '\n';
  return static_cast<std::size_t>(at - out);
}

RunCsv::RunCsv(const std::vector<Sweep>& sweeps, const std::vector<ModelParameters>& points) {
  if (sweeps.empty()) {
    header_ = CsvHeader;
    return;
  }
  header_ = "point,";
  for (const Sweep& s : sweeps) header_ += std::string(s.parameter->name) + ",";
  header_ += SweepResultColumns;
  for (std::size_t p = 0; p < points.size(); ++p) {
    std::string prefix = std::to_string(p) + ",";
    for (const Sweep& s : sweeps)
      prefix += FormatParameterValue(*s.parameter, s.parameter->get(points[p])) + ",";
    prefixes_.push_back(std::move(prefix));
  }
}

std::size_t RunCsv::FormatRow(const RunRecord& run, char* out) const {
  // No prefixes means no sweep, and run.point is then not used.
  if (prefixes_.empty()) return FormatCsvRow(run, out);
  const std::string& prefix = prefixes_[run.point];
  std::memcpy(out, prefix.data(), prefix.size());
  return prefix.size() + FormatCsvRow(run, out + prefix.size());
}

}  // namespace quillane
