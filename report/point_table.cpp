/*
 * Lays out a sweep's points as text columns. The constructor settles the swept columns and their
 * widths once, from the names and values of the sweeps, so the header and the rows can be made one
 * at a time and still line up. Header and Row use the same widths and the same column order, so a
 * column changed in one has to be changed in the other.
 */
#include "report/point_table.h"

#include <algorithm>
#include <cstdio>

namespace quillane {
namespace {

constexpr int PointWidth = 5;
constexpr int NumberWidth = 9;     // -999.9999
// Two numbers of 8 characters and the 4 of " to " make 20, as IntervalText pads them.
constexpr int IntervalWidth = 20;  // "-99.9999 to -99.9999"
constexpr int ShareToBWidth = 24;  // "undesirable to B (pres.)"
constexpr int BiasWidth = 12;      // "to B - pres."

// Right-aligns by adding spaces on the left. Text longer than the width is kept whole, so an
// oversized value pushes the rest of its line right instead of losing digits.
std::string Padded(const std::string& text, int width) {
  const int pad = std::max(0, width - static_cast<int>(text.size()));
  return std::string(static_cast<std::size_t>(pad), ' ') + text;
}

std::string Fixed4(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string IntervalText(const Estimate& e) {
  if (!e.interval) return "n/a";
  return Padded(Fixed4(e.interval->low), 8) + " to " + Padded(Fixed4(e.interval->high), 8);
}

std::string Signed4(std::optional<double> value) {
  if (!value) return "n/a";
  char text[64];
  std::snprintf(text, sizeof text, "%+.4f", *value);
  return text;
}

// Tests only the recalled share before reading both, so the presented share must be set whenever
// the recalled one is.
std::string ShareToB(const BatchSummary& s) {
  if (!s.undesirableToB) return "n/a (none presented)";
  return Fixed4(*s.undesirableToB) + " (" + Fixed4(*s.presentedUndesirableToB) + ")";
}

}  // namespace

PointTable::PointTable(const std::vector<Sweep>& sweeps) : sweeps_(SweptColumns(sweeps)) {
  for (const Sweep& s : sweeps_) {
    int width = static_cast<int>(s.parameter->name.size());
    // Values are measured in the same format that Row prints, or the widths would not fit them.
    for (const double v : s.values)
      width = std::max(width, static_cast<int>(FormatParameterValue(*s.parameter, v).size()));
    widths_.push_back(width);
  }
}

std::string PointTable::Header() const {
  std::string line = Padded("point", PointWidth);
  for (std::size_t i = 0; i < sweeps_.size(); ++i)
    line += "  " + Padded(std::string(sweeps_[i].parameter->name), widths_[i]);
  line += "  " + Padded("mean z_A", NumberWidth) + "  " + Padded("95% CI of mean", IntervalWidth) +
          "  " + Padded("z_A > 0", NumberWidth) + "  " +
          Padded("undesirable to B (pres.)", ShareToBWidth) + "  " +
          Padded("mean phi", NumberWidth) + "  " + Padded("95% CI of mean", IntervalWidth) + "  " +
          Padded("mean faded", NumberWidth + 2) + "  " + Padded("to B - pres.", BiasWidth) + "  " +
          Padded("phi - pres.", BiasWidth) + "  " + Padded("at clamp", NumberWidth);
  return line + "\n";
}

std::string PointTable::Row(std::uint64_t point, const ModelParameters& design,
                            const BatchSummary& s) const {
  std::string line = Padded(std::to_string(point), PointWidth);
  for (std::size_t i = 0; i < sweeps_.size(); ++i) {
    const ParameterInfo& p = *sweeps_[i].parameter;
    // The value comes from the point's design, not from the sweep's list; it lines up as long as
    // it is one of the listed values.
    line += "  " + Padded(FormatParameterValue(p, p.get(design)), widths_[i]);
  }
  line +=
      "  " + Padded(Fixed4(s.zA.mean), NumberWidth) + "  " +
      Padded(IntervalText(s.zA), IntervalWidth) + "  " + Padded(Fixed4(s.zAPositive), NumberWidth) +
      "  " + Padded(ShareToB(s), ShareToBWidth) + "  " + Padded(Fixed4(s.phi.mean), NumberWidth) +
      "  " + Padded(IntervalText(s.phi), IntervalWidth) + "  " +
      Padded(Fixed4(s.faded.mean), NumberWidth + 2) + "  " +
      Padded(Signed4(s.undesirableToBBias), BiasWidth) + "  " +
      Padded(Signed4(s.phiBias.mean), BiasWidth) + "  " + Padded(Fixed4(s.zAClamped), NumberWidth);
  return line + "\n";
}

}  // namespace quillane
