/*
 * Formats the rows of the per-run CSV into a buffer that the caller provides with enough room.
 * Without sweeps a row is FormatCsvRow's alone; with them, the RunCsv constructor builds the
 * leading cells of each point once, and FormatRow copies them in front of the run's own cells.
 */
#include "report/csv_rows.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "batch/batch_statistics.h"

namespace quillane {
namespace {

template <class T>
char* Field(char* at, T value) {
  at = std::to_chars(at, at + 32, value).ptr;
  *at = ',';
  return at + 1;
}

constexpr std::string_view SweepResultColumns =
    "run,seed,z_a,z_b,recalled_a_desirable,recalled_a_undesirable,recalled_b_desirable,"
    "recalled_b_undesirable,faded\n";

// z_b, which is nearly always exactly -z_a: then its shortest form is z_a's with the sign
// toggled, copied instead of found again. `a` is z_a's text, ended by its comma.
char* SecondScore(char* at, std::string_view a, double zA, double zB) {
  // The bits are compared because == treats 0.0 and -0.0 as equal: with both scores 0.0 it would
  // hold, and the copy would write "-0" for z_b instead of "0".
  if (std::bit_cast<std::uint64_t>(zB) != std::bit_cast<std::uint64_t>(-zA)) return Field(at, zB);
  if (a.front() == '-')
    a.remove_prefix(1);
  else
    *at++ = '-';
  return std::copy(a.begin(), a.end(), at);
}

}  // namespace

std::size_t FormatCsvRow(const RunRecord& run, char* out) {
  char* at = out;
  at = Field(at, run.run);
  at = Field(at, run.seed);
  char* const zA = at;
  at = Field(at, run.results.z[0]);
  at = SecondScore(at, std::string_view(zA, static_cast<std::size_t>(at - zA)), run.results.z[0],
                   run.results.z[1]);
  for (const auto& [group, valence] : RecallCells)
    at = Field(at, run.results.counts[group][valence]);
  at = Field(at, run.results.faded);
  // Field ends each cell with a comma, so the last comma is overwritten by the newline and the
  // length stays the same.
  at[-1] = '\n';
  return static_cast<std::size_t>(at - out);
}

RunCsv::RunCsv(const std::vector<Sweep>& sweeps, const std::vector<ModelParameters>& points) {
  if (sweeps.empty()) {
    header_ = CsvHeader;
    return;
  }
  const std::vector<Sweep> columns = SweptColumns(sweeps);
  header_ = "point,";
  for (const Sweep& s : columns) header_ += std::string(s.parameter->name) + ",";
  header_ += SweepResultColumns;
  for (std::size_t p = 0; p < points.size(); ++p) {
    std::string prefix = std::to_string(p) + ",";
    for (const Sweep& s : columns)
      prefix += FormatParameterValue(*s.parameter, s.parameter->get(points[p])) + ",";
    // Prefix p must sit at index p, where FormatRow looks it up by run.point. With one swept
    // parameter at 0.5, point 3 gets its index, a comma, that value and a closing comma.
    prefixes_.push_back(std::move(prefix));
  }
}

std::size_t RunCsv::FormatRow(const RunRecord& run, char* out) const {
  if (prefixes_.empty()) return FormatCsvRow(run, out);
  const std::string& prefix = prefixes_[run.point];
  std::memcpy(out, prefix.data(), prefix.size());
  return prefix.size() + FormatCsvRow(run, out + prefix.size());
}

}  // namespace quillane
