#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "fit/counter_draws.h"
#include "model/parameter_table.h"

namespace quillane::fit {

// The narrowest range a prior of a decimal parameter may have: the moves between generations are
// scaled to the range, and a narrower one would make them vanish.
inline constexpr double MinPriorWidth = 1e-6;

// A parameter the fit estimates, with the range of its uniform prior: every number in it, every
// whole number, or (for `exponent`) every odd one.
struct FreeParameter {
  const ParameterInfo* parameter = nullptr;
  double low = 0;
  double high = 0;

  bool Whole() const { return parameter->kind != ValueKind::Decimal; }
  // The distance between neighbouring values: 2 for odd numbers, 1 for whole ones.
  double Step() const { return parameter->kind == ValueKind::OddWhole ? 2.0 : 1.0; }
  // The number of values of a whole-number parameter.
  double Values() const { return (high - low) / Step() + 1; }
};

// Whether a fit can free the parameter: not one of the presented counts, which the data fix, and
// one that moves a statistic the fit compares (the table says which).
bool CanBeFree(const ParameterInfo& p);

// NAME or NAME=LO:HI, as --free reads it; without a range, the parameter's whole range. The
// presented counts are the data's design and cannot be free.
Result<FreeParameter> ParseFreeParameter(std::string_view text, std::string_view option = "--free");

// A draw from the prior, written into values (one per free parameter).
void DrawFromPrior(std::span<const FreeParameter> free, CounterDraws& draws,
                   std::span<double> values);

// Whether the values lie in the prior's range (and are values the parameters take).
bool InPrior(std::span<const FreeParameter> free, std::span<const double> values);

// "loss=0.5 exponent=3".
std::string ValuesText(std::span<const FreeParameter> free, std::span<const double> values);

}  // namespace quillane::fit
