/*
 * Writes the points of a sweep as CSV text. Header and row walk the swept columns and then the
 * statistics in the same fixed order, and only that order ties a value to its name, so the two
 * functions must change together. The point number is written bare and each later field brings its
 * own leading comma.
 */
#include "report/points_csv.h"

#include <charconv>
#include <optional>

namespace quillane {
namespace {

// In the order in which PointsCsvRow walks s.recall; swapping two names would mislabel the
// figures.
constexpr const char* CellColumns[] = {"a_desirable", "a_undesirable", "b_desirable",
                                       "b_undesirable"};

// The comma goes in before the test, so a missing value still takes up its column. The shortest
// form of a double needs at most 24 characters, which the buffer holds.
void Field(std::string& row, std::optional<double> value) {
  row += ',';
  if (!value) return;
  char text[32];
  row.append(text, std::to_chars(text, text + sizeof text, *value).ptr);
}

void EstimateFields(std::string& row, const Estimate& e, bool interval) {
  Field(row, e.mean);
  Field(row, e.sd);
  if (!interval) return;
  Field(row, e.interval ? std::optional(e.interval->low) : std::nullopt);
  Field(row, e.interval ? std::optional(e.interval->high) : std::nullopt);
}

}  // namespace

std::string PointsCsvHeader(const std::vector<Sweep>& sweeps) {
  // Appended piece by piece, which keeps GCC 12's bogus -Wrestrict quiet.
  std::string header = "point";
  for (const Sweep& s : SweptColumns(sweeps)) {
    header += ',';
    header += s.parameter->name;
  }
  header += ",runs,z_a_mean,z_a_sd,z_a_ci_low,z_a_ci_high,z_a_positive,z_a_zero,z_a_negative";
  for (const char* cell : CellColumns) {
    header += ',';
    header += cell;
    header += "_mean,";
    header += cell;
    header += "_sd";
  }
  header += ",undesirable_to_b,presented_undesirable_to_b,phi_mean,phi_sd,phi_ci_low,phi_ci_high";
  // Columns added later go at the end, so that readers taking columns by position still work.
  return header + ",faded_mean,faded_sd,presented_phi,undesirable_to_b_bias,phi_bias,z_a_clamped\n";
}

std::string PointsCsvRow(const std::vector<Sweep>& sweeps, std::uint64_t point,
                         const ModelParameters& design, const BatchSummary& s) {
  std::string row = std::to_string(point);
  for (const Sweep& sweep : SweptColumns(sweeps)) {
    row += ',';
    row += FormatParameterValue(*sweep.parameter, sweep.parameter->get(design));
  }
  row += ',';
  row += std::to_string(s.runs);
  EstimateFields(row, s.zA, true);
  for (const double share : {s.zAPositive, s.zAZero, s.zANegative}) Field(row, share);
  for (const Estimate& cell : s.recall) EstimateFields(row, cell, false);
  Field(row, s.undesirableToB);
  Field(row, s.presentedUndesirableToB);
  EstimateFields(row, s.phi, true);
  EstimateFields(row, s.faded, false);
  Field(row, s.presentedPhi);
  Field(row, s.undesirableToBBias);
  Field(row, s.phiBias.mean);
  Field(row, s.zAClamped);
  return row + "\n";
}

}  // namespace quillane
