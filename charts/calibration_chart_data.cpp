/*
 * Turns a calibration's request and result into the plain numbers and text its charts need. Each
 * parameter gives one histogram entry and one coverage entry, in the order of result.parameters;
 * request.free must follow the same order, since the names are taken from it by the same index.
 * The caption is then built from the request's settings and the number of simulated data sets.
 */
#include "charts/calibration_chart_data.h"

#include <cmath>

#include "charts/chart_caption.h"
#include "report/summary_text.h"

namespace quillane {

int BinomialQuantile(int trials, double share, double quantile) {
  if (share <= 0) return 0;
  if (share >= 1) return trials;
  const double n = trials;
  double cumulative = 0;
  for (int k = 0; k < trials; ++k) {
    // Each term is worked out in logarithms because factorials of a large n would overflow. With 2
    // trials, share 0.5 and quantile 0.5, the sum goes 0.25, 0.75, so 1 is returned.
    cumulative += std::exp(std::lgamma(n + 1) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1) +
                           k * std::log(share) + (n - k) * std::log1p(-share));
    if (cumulative >= quantile) return k;
  }
  return trials;
}

CalibrationChartData CalibrationChartDataOf(const fit::CalibrationRequest& request,
                                            const fit::CalibrationResult& result) {
  CalibrationChartData data;
  const double share = 1.0 / fit::RankBins;
  for (std::size_t d = 0; d < result.parameters.size(); ++d) {
    const fit::CalibratedParameter& p = result.parameters[d];
    const std::string name(request.free[d].parameter->name);
    const int fits = static_cast<int>(p.ranks.size());
    data.histograms.push_back({name, p.histogram, BinomialQuantile(fits, share, 0.025),
                               BinomialQuantile(fits, share, 0.975), fits * share});
    data.coverage.push_back({name, p.coverage, p.low, p.high});
  }
  data.caption =
      "Quillane calibration: " + std::to_string(request.repeats) + " fits of " +
      std::to_string(request.participants) + " participants, truths drawn from the prior, seed " +
      std::to_string(request.seed) + ", " + std::to_string(request.particles) + " particles";
  if (const std::string changed = ChangedParametersText(request.design); !changed.empty())
    data.caption += "; " + changed;
  data.caption += FreeRangesText(request.free) + "; " + std::to_string(result.simulations) +
                  " data sets simulated";
  return data;
}

}  // namespace quillane
