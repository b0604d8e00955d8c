/*
 * Turns the text of a sweep option into a parameter with its list of values, and checks that
 * several sweeps fit together. ParseSweep splits the name from the values and hands them to Range
 * or List. Range counts in 64-bit integers at one common power of ten, so no rounding error builds
 * up from step to step, and makes a double of each point only at the end. LinkSweep and
 * CheckSweeps compare parameters by address, so they need each parameter to have a single
 * ParameterInfo. Bad input comes back as a usage error, and nothing is kept between calls.
 */
#include "sweep/sweep_values.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "base/shown_text.h"

namespace quillane {
namespace {

// A decimal read exactly: mantissa / 10^scale.
struct Decimal {
  // The sign is in the mantissa, and the scale counts the digits after the point: -0.25 is -25
  // with scale 2.
  std::int64_t mantissa = 0;
  int scale = 0;
};

// Up to this many digits, so that every value of a range fits 64 bits at a common scale.
constexpr int MaxDigits = 15;

// Shifts the decimal point `exponent` places to the right; a scale below 0 becomes trailing
// zeros of the mantissa, within MaxDigits.
std::optional<Decimal> Shifted(Decimal d, int exponent, int digits) {
  // 1.5e3 arrives as 15 with scale 1 and exponent 3; the scale becomes -2, and two rounds of the
  // loop give 1500 with scale 0. The scale returned is thus never negative, which ValueOf needs
  // for its "e-" text.
  d.scale -= exponent;
  for (; d.scale < 0; ++d.scale) {
    if (++digits > MaxDigits) return std::nullopt;
    d.mantissa *= 10;
  }
  return d;
}

// [-]digits[.digits][e[+-]digits], or [-].digits[e...]: the notations --set takes.
std::optional<Decimal> ReadDecimal(std::string_view text) {
  Decimal d;
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int exponent = 0;
  if (const std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    // from_chars takes a minus sign but no plus, so a plus is dropped first.
    if (!power.empty() && power.front() == '+') power.remove_prefix(1);
    const auto [end, ec] = std::from_chars(power.data(), power.data() + power.size(), exponent);
    // The whole power must be read, or 1e5x would pass as 1e5.
    if (power.empty() || ec != std::errc() || end != power.data() + power.size() ||
        exponent > MaxDigits || exponent < -MaxDigits)
      return std::nullopt;
    text = text.substr(0, e);
  }
  int digits = 0;
  bool point = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      // Leading zeros count as digits too. The limit keeps the mantissa below 10^15, so the next
      // line cannot overflow.
      if (++digits > MaxDigits) return std::nullopt;
      d.mantissa = d.mantissa * 10 + (c - '0');
      // point adds as 0 or 1, so the scale grows only with digits after the point.
      d.scale += point;
    } else {
      return std::nullopt;
    }
  }
  // Catches "", "-", "." and "e5", which get through the loop without a digit.
  if (digits == 0) return std::nullopt;
  if (negative) d.mantissa = -d.mantissa;
  return Shifted(d, exponent, digits);
}

// mantissa * 10^(scale - d.scale), when it stays within 18 digits.
std::optional<std::int64_t> Scaled(Decimal d, int scale) {
  constexpr std::int64_t Limit = 1'000'000'000'000'000'000;
  for (int s = d.scale; s < scale; ++s) {
    // Testing before multiplying keeps the product within 10^18 either way, so the difference of
    // two results still fits 64 bits.
    if (d.mantissa > Limit / 10 || d.mantissa < -Limit / 10) return std::nullopt;
    d.mantissa *= 10;
  }
  return d.mantissa;
}

// The double nearest to mantissa / 10^scale, and that number as it is written.
std::pair<double, std::string> ValueOf(std::int64_t mantissa, int scale) {
  // Reading the text back rounds only once: 3 at scale 1 becomes "3e-1" and gives the same double
  // as 0.3.
  const std::string text = std::to_string(mantissa) + "e-" + std::to_string(scale);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return {value + 0.0, text};
}

std::string Prefix(std::string_view option, std::string_view text) {
  return std::string(option) + " " + ShownText(text) + ": ";
}

// Needs at least one colon in values, which ParseSweep has looked for. The sweep returned points
// to p, so p must outlive it.
Result<Sweep> Range(const ParameterInfo& p, std::string_view values, std::string_view option,
                    std::string_view text) {
  const std::size_t first = values.find(':');
  const std::size_t second = values.find(':', first + 1);
  if (second == std::string_view::npos || values.find(':', second + 1) != std::string_view::npos)
    return UsageError(Prefix(option, text) + "a range is FROM:TO:STEP");
  const auto from = ReadDecimal(values.substr(0, first));
  const auto to = ReadDecimal(values.substr(first + 1, second - first - 1));
  const auto step = ReadDecimal(values.substr(second + 1));
  const bool whole = p.kind != ValueKind::Decimal;
  // For whole numbers the scale left after the exponent must be 0: 1.5e1 passes as 15, but 1.0
  // keeps scale 1 and is refused.
  if (!from || !to || !step || (whole && (from->scale || to->scale || step->scale)))
    return UsageError(Prefix(option, text) + "FROM, TO and STEP must be " +
                      (whole ? "whole numbers" : "decimal numbers of at most 15 digits"));
  const int scale = std::max({from->scale, to->scale, step->scale});
  const auto scaledFrom = Scaled(*from, scale), scaledTo = Scaled(*to, scale);
  const auto scaledStep = Scaled(*step, scale);
  if (!scaledFrom || !scaledTo || !scaledStep)
    return UsageError(Prefix(option, text) + "FROM, TO and STEP need too many digits together");
  const std::int64_t a = *scaledFrom, b = *scaledTo, s = *scaledStep;
  if (s == 0) return UsageError(Prefix(option, text) + "the step must not be 0");
  // Equal ends pass with a step of either sign and give a single point.
  if ((b - a) != 0 && ((b - a) > 0) != (s > 0))
    return UsageError(Prefix(option, text) + "a step of " + std::string(values.substr(second + 1)) +
                      " never reaches " +
                      std::string(values.substr(first + 1, second - first - 1)));
  // The signs agree here, so the quotient is not negative, and the division drops a last partial
  // step: 0:1:0.3 becomes 0, 10 and 3, and 10 / 3 + 1 makes 4 points, ending at 0.9.
  const std::uint64_t count = static_cast<std::uint64_t>((b - a) / s) + 1;
  // Tested before the loop, so that a tiny step cannot fill the memory with values first.
  if (count > MaxSweepPoints)
    return UsageError(Prefix(option, text) + "more than " + std::to_string(MaxSweepPoints) +
                      " points");
  Sweep sweep{&p, {}, {}};
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto [value, written] = ValueOf(a + static_cast<std::int64_t>(i) * s, scale);
    if (Result<> valid = CheckParameterValue(p, value, FormatParameterValue(p, value)); !valid)
      return UsageError(Prefix(option, text) + valid.error().message);
    sweep.values.push_back(value);
  }
  return sweep;
}

Result<Sweep> List(const ParameterInfo& p, std::string_view values, std::string_view option,
                   std::string_view text) {
  Sweep sweep{&p, {}, {}};
  for (std::size_t start = 0;;) {
    const std::size_t comma = values.find(',', start);
    // After the last comma, comma is npos and substr cuts the overlong length at the end of the
    // text. An empty piece, as a trailing comma leaves, is still handed to ParseParameterValue.
    const Result<double> value = ParseParameterValue(p, values.substr(start, comma - start));
    if (!value) return UsageError(Prefix(option, text) + value.error().message);
    sweep.values.push_back(*value);
    if (sweep.values.size() > MaxSweepPoints)
      return UsageError(Prefix(option, text) + "more than " + std::to_string(MaxSweepPoints) +
                        " points");
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return sweep;
}

}  // namespace

Result<Sweep> ParseSweep(std::string_view text, std::string_view option) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return UsageError(Prefix(option, text) + "a sweep is NAME=FROM:TO:STEP or NAME=V1,V2,...");
  const std::string_view name = text.substr(0, equals);
  const ParameterInfo* p = FindSweepable(name);
  if (!p) return UsageError(Prefix(option, text) + "unknown parameter '" + ShownText(name) + "'");
  const std::string_view values = text.substr(equals + 1);
  // An account's values are read as a list even when they contain a colon. A single value without
  // a colon is a list of one.
  const bool range = p->kind != ValueKind::Account && values.find(':') != std::string_view::npos;
  return range ? Range(*p, values, option, text) : List(*p, values, option, text);
}

std::vector<Sweep> SweptColumns(const std::vector<Sweep>& sweeps) {
  std::vector<Sweep> columns;
  for (const Sweep& s : sweeps) {
    columns.push_back({s.parameter, s.values, {}});
    for (const Sweep& link : s.linked) columns.push_back({link.parameter, link.values, {}});
  }
  return columns;
}

// Needs a link whose parameter is not null. The sweep changes only once every check has passed, so
// an error leaves it as it was.
Result<> LinkSweep(Sweep& sweep, Sweep link, std::string_view option) {
  const std::string name(link.parameter->name);
  if (link.parameter == sweep.parameter || std::ranges::any_of(sweep.linked, [&](const Sweep& l) {
        return l.parameter == link.parameter;
      }))
    return UsageError(name + " is swept twice");
  if (link.values.size() != sweep.values.size())
    return UsageError(std::string(option) + " " + name + " has " +
                      std::to_string(link.values.size()) + " values and " +
                      std::string(sweep.parameter->name) + " has " +
                      std::to_string(sweep.values.size()) + ": linked parameters need as many");
  if (sweep.linked.size() == MaxLinks)
    return UsageError("at most " + std::to_string(MaxLinks) + " parameters can be linked to " +
                      std::string(sweep.parameter->name));
  // Keeps links one level deep: SweptColumns does not look for links of a link.
  link.linked.clear();
  sweep.linked.push_back(std::move(link));
  return {};
}

Result<> CheckSweeps(const std::vector<Sweep>& sweeps) {
  if (sweeps.size() > MaxSweeps)
    return UsageError("at most " + std::to_string(MaxSweeps) + " parameters can be swept");
  std::vector<const ParameterInfo*> seen;
  std::uint64_t points = 1;  // saturated at UINT64_MAX
  for (const Sweep& s : sweeps) {
    if (!s.parameter || s.values.empty()) return UsageError("a sweep needs a parameter and values");
    const std::uint64_t n = s.values.size();
    // n is at least 1 after the check above, so the division is defined. Once saturated, the
    // product stays so, and too many points cannot wrap round to a small count.
    points = points > UINT64_MAX / n ? UINT64_MAX : points * n;
    // Linked parameters add no points, but they must be unique across all sweeps. The sweep's own
    // column comes first, so it is already in seen when its links are compared.
    for (const Sweep& column : SweptColumns({s})) {
      if (!column.parameter) return UsageError("a linked sweep needs a parameter");
      if (std::ranges::find(seen, column.parameter) != seen.end())
        return UsageError(std::string(column.parameter->name) + " is swept twice");
      if (column.values.size() != s.values.size())
        return UsageError(std::string(column.parameter->name) + " is linked to " +
                          std::string(s.parameter->name) + " with another count of values");
      seen.push_back(column.parameter);
    }
  }
  if (points > MaxSweepPoints)
    return UsageError("the sweeps make " + std::to_string(points) + " points; at most " +
                      std::to_string(MaxSweepPoints));
  return {};
}

}  // namespace quillane
