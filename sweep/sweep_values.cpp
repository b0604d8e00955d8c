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
  std::int64_t mantissa = 0;
  int scale = 0;
};

// Up to this many digits, so that every value of a range fits 64 bits at a common scale.
constexpr int MaxDigits = 15;

// [-]digits[.digits], or [-].digits.
std::optional<Decimal> ReadDecimal(std::string_view text) {
  Decimal d;
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int digits = 0;
  bool point = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > MaxDigits) return std::nullopt;
      d.mantissa = d.mantissa * 10 + (c - '0');
      d.scale += point;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  if (negative) d.mantissa = -d.mantissa;
  return d;
}

// mantissa * 10^(scale - d.scale), when it stays within 18 digits.
std::optional<std::int64_t> Scaled(Decimal d, int scale) {
  constexpr std::int64_t Limit = 1'000'000'000'000'000'000;
  for (int s = d.scale; s < scale; ++s) {
    if (d.mantissa > Limit / 10 || d.mantissa < -Limit / 10) return std::nullopt;
    d.mantissa *= 10;
  }
  return d.mantissa;
}

// The double nearest to mantissa / 10^scale, and that number as it is written.
std::pair<double, std::string> ValueOf(std::int64_t mantissa, int scale) {
  const std::string text = std::to_string(mantissa) + "e-" + std::to_string(scale);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return {value + 0.0, text};
}

std::string Prefix(std::string_view text) {
  return "--sweep " + ShownText(text) + ": ";
}

Result<Sweep> Range(const ParameterInfo& p, std::string_view values, std::string_view text) {
  const std::size_t first = values.find(':');
  const std::size_t second = values.find(':', first + 1);
  if (second == std::string_view::npos || values.find(':', second + 1) != std::string_view::npos)
    return UsageError(Prefix(text) + "a range is FROM:TO:STEP");
  const auto from = ReadDecimal(values.substr(0, first));
  const auto to = ReadDecimal(values.substr(first + 1, second - first - 1));
  const auto step = ReadDecimal(values.substr(second + 1));
  const bool whole = p.kind != ValueKind::Decimal;
  if (!from || !to || !step || (whole && (from->scale || to->scale || step->scale)))
    return UsageError(Prefix(text) + "FROM, TO and STEP must be " +
                      (whole ? "whole numbers" : "decimal numbers of at most 15 digits"));
  const int scale = std::max({from->scale, to->scale, step->scale});
  const auto scaledFrom = Scaled(*from, scale), scaledTo = Scaled(*to, scale);
  const auto scaledStep = Scaled(*step, scale);
  if (!scaledFrom || !scaledTo || !scaledStep)
    return UsageError(Prefix(text) + "FROM, TO and STEP need too many digits together");
  const std::int64_t a = *scaledFrom, b = *scaledTo, s = *scaledStep;
  if (s == 0) return UsageError(Prefix(text) + "the step must not be 0");
  if ((b - a) != 0 && ((b - a) > 0) != (s > 0))
    return UsageError(Prefix(text) + "a step of " + std::string(values.substr(second + 1)) +
                      " never reaches " +
                      std::string(values.substr(first + 1, second - first - 1)));
  const std::uint64_t count = static_cast<std::uint64_t>((b - a) / s) + 1;
  if (count > MaxSweepPoints)
    return UsageError(Prefix(text) + "more than " + std::to_string(MaxSweepPoints) + " points");
  Sweep sweep{&p, {}};
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto [value, written] = ValueOf(a + static_cast<std::int64_t>(i) * s, scale);
    if (Result<> valid = CheckParameterValue(p, value, FormatParameterValue(p, value)); !valid)
      return UsageError(Prefix(text) + valid.error().message);
    sweep.values.push_back(value);
  }
  return sweep;
}

Result<Sweep> List(const ParameterInfo& p, std::string_view values, std::string_view text) {
  Sweep sweep{&p, {}};
  for (std::size_t start = 0;;) {
    const std::size_t comma = values.find(',', start);
    const Result<double> value = ParseParameterValue(p, values.substr(start, comma - start));
    if (!value) return UsageError(Prefix(text) + value.error().message);
    sweep.values.push_back(*value);
    if (sweep.values.size() > MaxSweepPoints)
      return UsageError(Prefix(text) + "more than " + std::to_string(MaxSweepPoints) + " points");
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return sweep;
}

}  // namespace

Result<Sweep> ParseSweep(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return UsageError(Prefix(text) + "a sweep is NAME=FROM:TO:STEP or NAME=V1,V2,...");
  const std::string_view name = text.substr(0, equals);
  const ParameterInfo* p = FindParameter(name);
  if (!p) return UsageError(Prefix(text) + "unknown parameter '" + ShownText(name) + "'");
  const std::string_view values = text.substr(equals + 1);
  return values.find(':') != std::string_view::npos ? Range(*p, values, text)
                                                    : List(*p, values, text);
}

}  // namespace quillane
