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

// A posterior whose sd is above this share of its prior's sd is said to lie close to its prior:
// the data moved it little (a participant's row alone, say, from a small design).
inline constexpr double NearPriorShare = 0.8;

// The sd of a free parameter's uniform prior: (high - low) / sqrt(12) on a range, the sd of the
// equally likely values of a whole-number parameter.
double PriorSd(const FreeParameter& f);

// Whether a posterior of sd `sd` lies close to the prior `f`, as NearPriorShare says.
bool NearPrior(const FreeParameter& f, double sd);

// What a reader should know of a finished fit, in words, one sentence each: a posterior gathered
// against a bound of its prior, a small ESS, a statistic of the data in a tail of the predictive
// check.
std::vector<std::string> FitWarnings(const FitRequest& request, const FitResult& result);

}  // namespace quillane::fit
