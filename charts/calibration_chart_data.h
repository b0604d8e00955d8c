#pragma once

#include <array>
#include <string>
#include <vector>

#include "fit/calibration.h"

namespace quillane {

// What the charts of a calibration show, worked out without Qt.
struct RankHistogramData {
  std::string parameter;
  std::array<int, fit::RankBins> counts{};  // fits whose truth's rank fell in each bin
  // The central 95 % of one bin's count when the ranks are uniform (a calibrated fit): the
  // binomial quantiles of the fits with a bin's share; and the count each bin expects.
  int bandLow = 0, bandHigh = 0;
  double expected = 0;
};

struct CoverageData {
  std::string parameter;
  // Per level of fit::CoverageLevels: the share of fits covered, with its 95 % interval.
  std::array<double, fit::CoverageLevels.size()> observed{}, low{}, high{};
};

struct CalibrationChartData {
  std::vector<RankHistogramData> histograms;  // one per free parameter
  std::vector<CoverageData> coverage;         // one per free parameter
  std::string caption;
};

CalibrationChartData CalibrationChartDataOf(const fit::CalibrationRequest& request,
                                            const fit::CalibrationResult& result);

// The smallest count k of `trials` with probability `share` each whose cumulative probability
// reaches `quantile`.
int BinomialQuantile(int trials, double share, double quantile);

}  // namespace quillane
