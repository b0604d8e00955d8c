#pragma once

#include <string>
#include <vector>

#include "fit/abc_smc.h"

namespace quillane::fit {

// A final ESS under this share of the particles is warned of: a few particles carry the weight.
inline constexpr double MinEffectiveShare = 0.1;
// A statistic whose predictive quantile lies within this share of either end is warned of: the
// fitted model seldom produces data like these.
inline constexpr double PredictiveTail = 0.05;

// What a reader should know of a finished fit, in words, one sentence each: a posterior gathered
// against a bound of its prior, a small ESS, a statistic of the data in a tail of the predictive
// check.
std::vector<std::string> FitWarnings(const FitRequest& request, const FitResult& result);

}  // namespace quillane::fit
