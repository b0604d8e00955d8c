#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "fit/abc_smc.h"
#include "fit/calibration.h"

namespace quillane::fit {

// Parameter recovery: data sets simulated from known parameters, each fitted as a researcher's
// data would be.
struct RecoveryRequest {
  ModelParameters truth{};  // the design, with the free parameters at their true values
  std::vector<FreeParameter> free{};
  std::uint64_t participants = 40;
  int repeats = 20;
  std::uint64_t seed = 0;
  int threads = 0;  // 0 takes the hardware's threads
  int particles = DefaultParticles;
  std::uint64_t maxSimulations = DefaultMaxSimulations;
};

struct RecoveredParameter {
  double truth = 0;
  // per level of CoverageLevels, the share of central intervals that hold the truth (ranked as
  // calibrate ranks it, so that a whole number's grid does not inflate it)
  std::array<double, CoverageLevels.size()> coverage{};
  double bias = 0;   // mean of posterior mean - truth
  double width = 0;  // mean width of the 95 % interval
};

struct RecoveryResult {
  std::vector<RecoveredParameter> parameters;  // one per free parameter
  std::vector<ParameterSummary> fits;          // repeat r's parameter d at r * free + d
};

// The data of `participants` simulated participants of the design, from the seed: every
// participant's table and whether it favours A. Once `stop` is set the rest is left out.
ObservedData SimulatedData(const ModelParameters& design, std::uint64_t participants,
                           std::uint64_t seed, const std::atomic<bool>* stop = nullptr);

// The fit each repeat runs, but for its data and seed; checked once before any data set is
// simulated, so that a data set is simulated only for a fit that can run.
Result<FitRequest> RepeatedFit(const ModelParameters& design,
                               const std::vector<FreeParameter>& free, std::uint64_t participants,
                               int threads, int particles, std::uint64_t maxSimulations);

// Runs every repeat; `observer` hears of each fit's generations.
Result<RecoveryResult> Recover(const RecoveryRequest& request, FitObserver& observer,
                               const std::atomic<bool>& stop);

}  // namespace quillane::fit
