#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "fit/fit_statistics.h"
#include "fit/free_parameters.h"
#include "fit/observed_data.h"
#include "model/model_parameters.h"

namespace quillane::fit {

inline constexpr int DefaultParticles = 1000;
inline constexpr std::uint64_t DefaultMaxSimulations = 200000;
// Each generation's tolerance is this quantile of the previous generation's distances.
inline constexpr double ToleranceQuantile = 0.5;
// A generation that accepts fewer of its proposals than this ends the fit: the next would cost
// more simulations than it gains precision. A generation expected to accept fewer is not started.
inline constexpr double MinAcceptanceRate = 0.03;
// A generation cut short by the budget or the floor still stands as the posterior when at least
// this share of its particles were accepted; with fewer, the generation before it does.
inline constexpr double MinKeptShare = 0.5;

// A fit described as one value: the design (its presented counts and every parameter that is not
// free), the free parameters with their priors, the data, and how to run.
struct FitRequest {
  ModelParameters design{};
  std::vector<FreeParameter> free{};
  ObservedData data{};
  std::uint64_t seed = 0;
  int threads = 0;  // 0 takes the hardware's threads
  int particles = DefaultParticles;
  std::uint64_t maxSimulations = DefaultMaxSimulations;  // simulated data sets, all generations
};

// Weighted particles: particle i's values at i * free parameters + d.
struct Population {
  std::vector<double> values;
  std::vector<double> weights;  // summing to 1
  std::vector<double> distances;
};

struct GenerationRecord {
  int index = 0;
  double tolerance = 0;  // infinite for generation 0, drawn from the prior
  double acceptanceRate = 0;
  double effectiveSize = 0;
  std::uint64_t simulations = 0;  // simulated data sets of this generation
  std::uint64_t particles = 0;    // accepted particles: fewer than asked when cut short
};

// Per free parameter, of the weighted posterior.
struct ParameterSummary {
  double mean = 0, median = 0, sd = 0, low = 0, high = 0;  // low, high: the 95 % interval
};

// One statistic of the data against its spread under the posterior.
struct PredictiveCheck {
  StatisticKind kind;
  double observed = 0;
  double low = 0, high = 0;  // the 2.5 % and 97.5 % quantiles of simulated data sets
  // Where the data sit among the simulated data sets: the share below the observed value, with
  // half of those equal to it. Near 0 or 1 the data lie in a tail of what the model produces.
  double quantile = 0;

  bool Inside() const { return observed >= low && observed <= high; }
};

enum class FitEnd { AcceptanceFloor, Budget };

struct FitResult {
  Population posterior;
  std::vector<GenerationRecord> generations;
  std::vector<ParameterSummary> summaries;  // one per free parameter
  std::vector<PredictiveCheck> checks;
  std::vector<double> scales;  // each statistic's spread under the prior predictive
  std::uint64_t simulations = 0;
  std::uint64_t runs = 0;  // simulated participants
  FitEnd end = FitEnd::Budget;
  // When the fit stopped before a generation it expected not to finish: that generation's
  // expected acceptance rate, and the simulations it would have needed. 0 otherwise.
  double expectedRate = 0;
  std::uint64_t expectedSimulations = 0;
  // The priors as the fit drew from them: the request's, with a range the design cannot reach
  // narrowed (notes say which and why).
  std::vector<FreeParameter> priors{};
  std::vector<std::string> notes{};
  // What a reader should know of the result, in words: a posterior against a bound of its prior,
  // a small ESS, data in a tail of the predictive check.
  std::vector<std::string> warnings{};
};

// Where a fit stands after a generation: all it needs to go on to the same end as if it had not
// stopped there, since every draw of a later generation is keyed by the seed, the generation, the
// particle and the attempt. `ended`: no generation follows, for the reason `end`.
struct FitState {
  std::vector<GenerationRecord> generations;
  Population population;  // the last generation's
  std::vector<double> scales;
  std::uint64_t simulations = 0;
  bool ended = false;
  FitEnd end = FitEnd::Budget;
  double expectedRate = 0;
  std::uint64_t expectedSimulations = 0;
};

// Told of a fit's progress, on the thread that runs it. Returning false from Generation stops
// the fit (it then fails as interrupted).
class FitObserver {
 public:
  virtual ~FitObserver() = default;
  virtual bool Generation(const GenerationRecord& record, const Population& population);
  // The simulations done so far, after each round of proposals.
  virtual void Progress(std::uint64_t simulations);
  // The state after each generation, and once more when the fit has ended; an error ends the fit
  // with it (a checkpoint that could not be written).
  virtual Result<> Reached(const FitState& state);
};

// The request with each free feature count's range narrowed to what the design leaves room for
// (the other features at their largest), and a note for each narrowed range.
FitRequest WithinDesign(const FitRequest& request, std::vector<std::string>* notes = nullptr);

// A usage error when the request cannot be run as asked (once narrowed to the design).
Result<> CheckRequest(const FitRequest& request);

// Runs the fit, or goes on from `from` (a state the observer was told of, of the same request);
// interrupted when `stop` was set.
Result<FitResult> Estimate(const FitRequest& request, FitObserver& observer,
                           const std::atomic<bool>& stop, const FitState* from = nullptr);

}  // namespace quillane::fit
