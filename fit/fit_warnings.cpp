#include "fit/fit_warnings.h"

#include <cmath>
#include <cstdio>

namespace quillane::fit {
namespace {

// The band at either end of a prior's range where a posterior held by the bound gathers: the
// outer tenth of the range (at least the bound's own value), and how many times the share a flat
// posterior has there marks it as held.
constexpr double BoundBand = 0.1;
constexpr double HeldFactor = 2.5;

// The posterior's share of weight within `band` of a value, and the prior's.
struct BandShares {
  double posterior = 0, prior = 0;
};

BandShares SharesNear(const FreeParameter& f, const Population& posterior, std::size_t d,
                      std::size_t dims, double bound) {
  const double band = BoundBand * (f.high - f.low);
  BandShares shares;
  for (std::size_t i = 0; i < posterior.weights.size(); ++i)
    if (std::abs(posterior.values[i * dims + d] - bound) <= band)
      shares.posterior += posterior.weights[i];
  shares.prior = f.Whole() ? (std::floor(band / f.Step()) + 1) / f.Values() : BoundBand;
  return shares;
}

// A posterior gathered against a bound of its prior: the data may favour values beyond the
// range, and the estimate is held by the bound rather than the data.
void BoundWarnings(const FitRequest& request, const FitResult& result,
                   std::vector<std::string>& warnings) {
  const std::size_t dims = request.free.size();
  for (std::size_t d = 0; d < dims; ++d) {
    const FreeParameter& f = request.free[d];
    for (const bool top : {false, true}) {
      const double bound = top ? f.high : f.low;
      const BandShares shares = SharesNear(f, result.posterior, d, dims, bound);
      if (shares.posterior < HeldFactor * shares.prior) continue;
      warnings.push_back("the posterior of " + std::string(f.parameter->name) +
                         " lies against the " + (top ? "top" : "bottom") + " of its prior (" +
                         FormatParameterValue(*f.parameter, bound) +
                         "); the data may favour values beyond it");
    }
  }
}

void EffectiveSizeWarning(const FitResult& result, std::vector<std::string>& warnings) {
  const GenerationRecord& last = result.generations.back();
  const auto particles = static_cast<double>(last.particles);
  if (last.effectiveSize >= MinEffectiveShare * particles) return;
  char text[256];
  std::snprintf(text, sizeof text,
                "the last generation's ESS, %.1f, is under %g of its %llu particles: a few "
                "particles carry the weight, and the posterior is rougher than their number "
                "suggests",
                last.effectiveSize, MinEffectiveShare,
                static_cast<unsigned long long>(last.particles));
  warnings.emplace_back(text);
}

void TailWarnings(const FitResult& result, std::vector<std::string>& warnings) {
  for (const PredictiveCheck& c : result.checks) {
    if (c.quantile > PredictiveTail && c.quantile < 1 - PredictiveTail) continue;
    char text[256];
    std::snprintf(text, sizeof text,
                  "the observed %s, %.4f, lies at the %.3f quantile of the data sets the "
                  "fitted model simulates: it %s produces values so %s",
                  std::string(StatisticName(c.kind)).c_str(), c.observed, c.quantile,
                  c.Inside() ? "seldom" : "hardly ever", c.quantile < 0.5 ? "low" : "high");
    warnings.emplace_back(text);
  }
}

}  // namespace

double PriorSd(const FreeParameter& f) {
  if (!f.Whole()) return (f.high - f.low) / std::sqrt(12.0);
  const double values = f.Values();
  return f.Step() * std::sqrt((values * values - 1) / 12.0);
}

bool NearPrior(const FreeParameter& f, double sd) {
  return sd > NearPriorShare * PriorSd(f);
}

std::vector<std::string> FitWarnings(const FitRequest& request, const FitResult& result) {
  std::vector<std::string> warnings;
  BoundWarnings(request, result, warnings);
  EffectiveSizeWarning(result, warnings);
  TailWarnings(result, warnings);
  return warnings;
}

}  // namespace quillane::fit
