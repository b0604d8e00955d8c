/*
 * Turns an option's text into a parameter with a uniform prior, then draws values from such
 * priors, tests values against them and prints them. ParseFreeParameter settles the bounds that
 * the other functions rely on. Values travel as plain arrays in which position d belongs to
 * free[d], so both must keep the same order and length.
 */
#include "fit/free_parameters.h"

#include <cmath>
#include <string>

#include "base/shown_text.h"

namespace quillane::fit {
namespace {

constexpr std::string_view DesignCounts[] = {"a_desirable", "a_undesirable", "b_desirable",
                                             "b_undesirable"};

bool IsDesignCount(std::string_view name) {
  for (std::string_view count : DesignCounts)
    if (name == count) return true;
  return false;
}

}  // namespace

bool CanBeFree(const ParameterInfo& p) {
  return !IsDesignCount(p.name) && p.moves != moves::None;
}

Result<FreeParameter> ParseFreeParameter(std::string_view text, std::string_view option) {
  const std::size_t equals = text.find('=');
  // Without an equals sign `equals` is npos, and substr then takes the whole text as the name.
  const std::string_view name = text.substr(0, equals);
  const ParameterInfo* p = FindParameter(name);
  if (!p) return UsageError(std::string(option) + ": unknown parameter '" + ShownText(name) + "'");
  if (IsDesignCount(name))
    return UsageError(std::string(option) + ": " + std::string(name) +
                      " is part of the experiment's design, which the data fix");
  FreeParameter free{p, p->min, p->max};
  // The default bounds move inward to odd numbers: 0 to 10 becomes 1 to 9.
  if (p->kind == ValueKind::OddWhole) {
    free.low = std::fmod(free.low, 2) == 0 ? free.low + 1 : free.low;
    free.high = std::fmod(free.high, 2) == 0 ? free.high - 1 : free.high;
  }
  if (equals != std::string_view::npos) {
    const std::string_view range = text.substr(equals + 1);
    const std::size_t colon = range.find(':');
    if (colon == std::string_view::npos)
      return UsageError(std::string(option) + " takes NAME or NAME=LO:HI, not '" + ShownText(text) +
                        "'");
    const Result<double> low = ParseParameterValue(*p, range.substr(0, colon));
    if (!low) return std::unexpected(low.error());
    const Result<double> high = ParseParameterValue(*p, range.substr(colon + 1));
    if (!high) return std::unexpected(high.error());
    free.low = *low;
    free.high = *high;
  }
  // Equal bounds such as 0.5:0.5 are refused too, and the negated test also catches a NaN.
  if (!(free.low < free.high))
    return UsageError(std::string(option) + ": the range of " + std::string(name) +
                      " must run from a lower value to a higher one");
  return free;
}

void DrawFromPrior(std::span<const FreeParameter> free, CounterDraws& draws,
                   std::span<double> values) {
  for (std::size_t d = 0; d < free.size(); ++d) {
    const FreeParameter& f = free[d];
    if (f.Whole()) {
      // Rounds rather than truncates, so a count computed a hair under 5 stays 5. With low 1 and
      // step 2, an index of 3 gives 7.
      const auto count = static_cast<std::uint64_t>(std::llround(f.Values()));
      values[d] = f.low + f.Step() * static_cast<double>(draws.Below(count));
    } else {
      // A draw of 0.25 on 2 to 6 gives 3. Parameters take their draws in turn from one sequence,
      // so reordering them changes the values.
      values[d] = f.low + (f.high - f.low) * draws.Uniform();
    }
  }
}

bool InPrior(std::span<const FreeParameter> free, std::span<const double> values) {
  for (std::size_t d = 0; d < free.size(); ++d)
    if (!(values[d] >= free[d].low && values[d] <= free[d].high)) return false;
  return true;
}

std::string ValuesText(std::span<const FreeParameter> free, std::span<const double> values) {
  std::string text;
  for (std::size_t d = 0; d < free.size(); ++d) {
    // The space goes before each pair but the first, so the text has none at its ends and is empty
    // without parameters.
    if (d > 0) text += ' ';
    text += std::string(free[d].parameter->name) + "=" +
            FormatParameterValue(*free[d].parameter, values[d]);
  }
  return text;
}

}  // namespace quillane::fit
