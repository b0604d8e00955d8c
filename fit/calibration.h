#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "fit/abc_smc.h"

namespace quillane::fit {

// Simulation-based calibration on a researcher's design: truths drawn from the prior, a data set
// of `participants` simulated from each, each fitted as her data would be. A calibrated fit puts
// the truth at a uniform rank in its posterior, so that its central intervals cover the truth as
// often as their level says.
struct CalibrationRequest {
  ModelParameters design{};  // the presented counts and every parameter that is not free
  std::vector<FreeParameter> free{};
  std::uint64_t participants = 40;
  int repeats = 100;
  std::uint64_t seed = 0;
  int threads = 0;
  int particles = DefaultParticles;
  std::uint64_t maxSimulations = DefaultMaxSimulations;
};

// The levels of the central intervals whose coverage is reported.
inline constexpr std::array<double, 3> CoverageLevels = {0.5, 0.8, 0.95};
// The bins of a rank histogram.
inline constexpr int RankBins = 10;

// The share of `ranks` inside the central interval at `level`, with its 95 % Wilson interval.
struct Coverage {
  double share = 0, low = 0, high = 0;
};
Coverage CoverageOf(std::span<const double> ranks, double level);

// The truth's rank in parameter `d` of a posterior: the weight below it, and for a whole number
// the share `u` (a uniform draw) of the weight at it, so that a posterior on a grid gives ranks
// as uniform as a continuous one.
double RankOf(const Population& posterior, std::size_t d, std::size_t dims, double truth,
              bool whole, double u);

enum class Verdict { Calibrated, OverWide, Overconfident, Mixed };

struct CalibratedParameter {
  std::vector<double> ranks;  // per fit: the posterior's weight below the truth (randomised
                              // within the truth's own value for whole numbers)
  std::array<double, 3> coverage{}, low{}, high{};  // per level, with a 95 % Wilson interval
  std::array<int, RankBins> histogram{};
  double width = 0;       // mean width of the 95 % intervals
  double priorWidth = 0;  // the prior's range
  double bias = 0;        // mean of posterior mean - truth
  Verdict verdict = Verdict::Calibrated;
};

struct CalibrationResult {
  std::vector<CalibratedParameter> parameters;  // one per free parameter
  std::uint64_t simulations = 0;                // all fits together
};

// Runs every fit; `observer` hears of each fit's progress.
Result<CalibrationResult> Calibrate(const CalibrationRequest& request, FitObserver& observer,
                                    const std::atomic<bool>& stop);

// The table calibrate prints: coverage at each level, width, bias, verdict and rank histograms.
std::string CalibrationText(const CalibrationRequest& request, const CalibrationResult& result);

}  // namespace quillane::fit
