#include "fit/abc_smc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>

#include "fit/perturbation.h"
#include "fit/posterior_summary.h"
#include "fit/simulator.h"
#include "fit/worker_pool.h"
#include "kernel/kernel_design.h"

namespace quillane::fit {

bool FitObserver::Generation(const GenerationRecord&, const Population&) {
  return true;
}
void FitObserver::Progress(std::uint64_t) {}

namespace {

// Proposals that leave the prior's range, or that the model cannot run, are drawn again this
// many times before the attempt counts as lost.
constexpr int MaxRedraws = 1000;
// The generation number of the predictive check's draws, beyond any generation of a fit.
constexpr std::uint64_t CheckGeneration = std::uint64_t{1} << 40;

int ThreadsOf(const FitRequest& request) {
  if (request.threads > 0) return request.threads;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
}

ModelParameters Largest(const FitRequest& request) {
  std::vector<double> high;
  for (const FreeParameter& f : request.free) high.push_back(f.high);
  return WithValues(request.design, request.free, high);
}

// Everything a generation shares between its workers.
class Engine {
 public:
  Engine(const FitRequest& request, const std::atomic<bool>& stop)
      : request_(request),
        stop_(stop),
        dims_(request.free.size()),
        kinds_(StatisticsOf(request.data, request.design)),
        observed_(ObservedStatistics(request.data, request.design, kinds_)),
        pool_(ThreadsOf(request)) {
    const ModelParameters largest = Largest(request);
    for (int w = 0; w < pool_.Workers(); ++w)
      simulators_.push_back(std::make_unique<Simulator>(request.design, request.free, largest,
                                                        request.data.participants));
  }

  Result<FitResult> Run(FitObserver& observer);

 private:
  struct Attempt {
    bool simulated = false;
    double distance = std::numeric_limits<double>::infinity();
  };
  using Propose = bool (*)(Engine&, CounterDraws&, std::span<double>);

  std::uint64_t Participants() const { return request_.data.participants; }
  std::span<double> ValuesOf(std::vector<double>& values, std::size_t i) {
    return std::span(values).subspan(i * dims_, dims_);
  }
  // Simulates the participants of `values` with the key's seed into `stats`.
  bool Simulate(int worker, std::span<const double> values, std::uint64_t key,
                std::span<double> stats);
  double Distance(std::span<const double> stats) const;
  Result<> Prior(Population& population, std::vector<double>& stats, FitObserver& observer);
  std::optional<Population> Generation(int g, const Population& previous, double tolerance,
                                       std::uint64_t cap, std::uint64_t& attempts);
  void Weigh(const Population& previous, const Perturbation& move, Population& next);
  std::vector<PredictiveCheck> Check(const Population& posterior);

  const FitRequest& request_;
  const std::atomic<bool>& stop_;
  std::size_t dims_;
  std::vector<StatisticKind> kinds_;
  std::vector<double> observed_;
  std::vector<double> scales_;
  WorkerPool pool_;
  std::vector<std::unique_ptr<Simulator>> simulators_;
  FitObserver* observer_ = nullptr;
  std::uint64_t simulations_ = 0;
};

bool Engine::Simulate(int worker, std::span<const double> values, std::uint64_t key,
                      std::span<double> stats) {
  Simulator& simulator = *simulators_[static_cast<std::size_t>(worker)];
  if (!simulator.SetValues(values)) return false;
  SimulatedStatistics(simulator.Run(key), simulator.Design(), kinds_,
                      request_.data.favoursParticipants, stats);
  return true;
}

double Engine::Distance(std::span<const double> stats) const {
  double sum = 0;
  for (std::size_t k = 0; k < stats.size(); ++k) {
    const double d = (stats[k] - observed_[k]) / scales_[k];
    sum += d * d;
  }
  return std::sqrt(sum);
}

// Generation 0: every particle from the prior, simulated once. Their statistics give the scale
// of each statistic, the spread under the prior predictive.
Result<> Engine::Prior(Population& population, std::vector<double>& stats,
                       FitObserver& observer) {
  const std::size_t particles = static_cast<std::size_t>(request_.particles);
  const std::size_t count = kinds_.size();
  population.values.assign(particles * dims_, 0.0);
  stats.assign(particles * count, 0.0);
  std::vector<char> found(particles, 0);
  pool_.Run(particles, [&](int worker, std::size_t i) {
    if (stop_) return;
    CounterDraws draws(DrawKey(request_.seed, 0, i, 0, DrawPurpose::Proposal));
    const std::span<double> values = ValuesOf(population.values, i);
    for (int r = 0; r < MaxRedraws && !found[i]; ++r) {
      DrawFromPrior(request_.free, draws, values);
      found[i] = Simulate(worker, values, DrawKey(request_.seed, 0, i, 0, DrawPurpose::Simulation),
                          std::span(stats).subspan(i * count, count));
    }
  });
  if (stop_) return InterruptedError();
  if (std::ranges::find(found, 0) != found.end())
    return UsageError("the prior's ranges hold hardly any design the model can run");
  simulations_ += particles;
  observer.Progress(simulations_);
  scales_.clear();
  for (std::size_t k = 0; k < count; ++k) {
    std::vector<double> column(particles);
    for (std::size_t i = 0; i < particles; ++i) column[i] = stats[i * count + k];
    scales_.push_back(Spread(column));
  }
  population.distances.resize(particles);
  for (std::size_t i = 0; i < particles; ++i)
    population.distances[i] = Distance(std::span(stats).subspan(i * count, count));
  population.weights.assign(particles, 1.0 / static_cast<double>(particles));
  return {};
}

// One generation: rounds of one attempt for each particle not yet accepted, until all are, or
// until `cap` attempts are spent (nothing then).
std::optional<Population> Engine::Generation(int g, const Population& previous, double tolerance,
                                             std::uint64_t cap, std::uint64_t& attempts) {
  const std::size_t particles = static_cast<std::size_t>(request_.particles);
  const Perturbation move(request_.free, previous.values, previous.weights);
  std::vector<double> cumulative(previous.weights.size());
  std::partial_sum(previous.weights.begin(), previous.weights.end(), cumulative.begin());
  Population next;
  next.values.assign(particles * dims_, 0.0);
  next.distances.assign(particles, 0.0);
  std::vector<std::size_t> pending(particles);
  std::iota(pending.begin(), pending.end(), std::size_t{0});
  std::vector<Attempt> outcome(particles);
  std::vector<double> proposals(particles * dims_);
  for (std::uint64_t a = 0; !pending.empty(); ++a) {
    if (attempts >= cap || stop_) return std::nullopt;
    pool_.Run(pending.size(), [&](int worker, std::size_t k) {
      if (stop_) return;
      const std::size_t i = pending[k];
      CounterDraws draws(DrawKey(request_.seed, static_cast<std::uint64_t>(g), i, a,
                                 DrawPurpose::Proposal));
      const std::span<double> values = ValuesOf(proposals, k);
      std::vector<double> stats(kinds_.size());
      outcome[k] = Attempt{};
      for (int r = 0; r < MaxRedraws; ++r) {
        const double u = draws.Uniform() * cumulative.back();
        const auto ancestor = static_cast<std::size_t>(
            std::min<std::ptrdiff_t>(std::upper_bound(cumulative.begin(), cumulative.end(), u) -
                                         cumulative.begin(),
                                     static_cast<std::ptrdiff_t>(particles) - 1));
        move.Draw(std::span(previous.values).subspan(ancestor * dims_, dims_), draws, values);
        if (!InPrior(request_.free, values)) continue;
        if (!Simulate(worker, values,
                      DrawKey(request_.seed, static_cast<std::uint64_t>(g), i, a,
                              DrawPurpose::Simulation),
                      stats))
          continue;
        outcome[k] = Attempt{true, Distance(stats)};
        break;
      }
    });
    std::vector<std::size_t> still;
    for (std::size_t k = 0; k < pending.size(); ++k) {
      ++attempts;
      simulations_ += outcome[k].simulated;
      if (outcome[k].simulated && outcome[k].distance <= tolerance) {
        std::ranges::copy(ValuesOf(proposals, k), ValuesOf(next.values, pending[k]).begin());
        next.distances[pending[k]] = outcome[k].distance;
      } else {
        still.push_back(pending[k]);
      }
    }
    pending = std::move(still);
    observer_->Progress(simulations_);
  }
  Weigh(previous, move, next);
  return next;
}

// Importance weights: the prior (flat on its range) over the mixture of the moves from the
// previous generation.
void Engine::Weigh(const Population& previous, const Perturbation& move, Population& next) {
  const std::size_t particles = next.distances.size();
  next.weights.assign(particles, 0.0);
  pool_.Run(particles, [&](int, std::size_t i) {
    const std::span<const double> to = std::span(next.values).subspan(i * dims_, dims_);
    double mixture = 0;
    for (std::size_t j = 0; j < previous.weights.size(); ++j)
      mixture += previous.weights[j] *
                 move.Density(std::span(previous.values).subspan(j * dims_, dims_), to);
    next.weights[i] = mixture > 0 ? 1.0 / mixture : 0.0;
  });
  const double total = std::accumulate(next.weights.begin(), next.weights.end(), 0.0);
  for (double& w : next.weights) w /= total;
}

std::vector<PredictiveCheck> Engine::Check(const Population& posterior) {
  const std::size_t draws = posterior.weights.size();
  const std::size_t count = kinds_.size();
  std::vector<double> cumulative(draws);
  std::partial_sum(posterior.weights.begin(), posterior.weights.end(), cumulative.begin());
  std::vector<double> stats(draws * count, 0.0);
  pool_.Run(draws, [&](int worker, std::size_t i) {
    CounterDraws pick(DrawKey(request_.seed, CheckGeneration, i, 0, DrawPurpose::Check));
    const double u = pick.Uniform() * cumulative.back();
    const auto j = static_cast<std::size_t>(std::min<std::ptrdiff_t>(
        std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin(),
        static_cast<std::ptrdiff_t>(draws) - 1));
    const bool ran = Simulate(worker, std::span(posterior.values).subspan(j * dims_, dims_),
                              DrawKey(request_.seed, CheckGeneration, i, 0, DrawPurpose::Simulation),
                              std::span(stats).subspan(i * count, count));
    (void)ran;  // every particle of a posterior ran once already
  });
  std::vector<PredictiveCheck> checks;
  for (std::size_t k = 0; k < count; ++k) {
    std::vector<double> column(draws);
    for (std::size_t i = 0; i < draws; ++i) column[i] = stats[i * count + k];
    std::ranges::sort(column);
    checks.push_back({kinds_[k], observed_[k], SortedQuantile(column, 0.025),
                      SortedQuantile(column, 0.975)});
  }
  return checks;
}

Result<FitResult> Engine::Run(FitObserver& observer) {
  observer_ = &observer;
  FitResult result;
  Population population;
  std::vector<double> stats;
  if (Result<> prior = Prior(population, stats, observer); !prior)
    return std::unexpected(prior.error());
  const auto particles = static_cast<std::uint64_t>(request_.particles);
  result.generations.push_back({0, std::numeric_limits<double>::infinity(), 1.0,
                                static_cast<double>(particles), particles});
  if (!observer.Generation(result.generations.back(), population)) return InterruptedError();
  const auto mostAttempts =
      static_cast<std::uint64_t>(std::ceil(static_cast<double>(particles) / MinAcceptanceRate));
  for (int g = 1;; ++g) {
    if (simulations_ >= request_.maxSimulations) {
      result.end = FitEnd::Budget;
      break;
    }
    const double tolerance =
        WeightedQuantile(population.distances, population.weights, ToleranceQuantile);
    const std::uint64_t spare = request_.maxSimulations - simulations_;
    const std::uint64_t before = simulations_;
    std::uint64_t attempts = 0;
    std::optional<Population> next =
        Generation(g, population, tolerance, std::min(spare, mostAttempts), attempts);
    if (stop_) return InterruptedError();
    if (!next) {
      result.end = spare < mostAttempts ? FitEnd::Budget : FitEnd::AcceptanceFloor;
      break;
    }
    population = std::move(*next);
    const double rate = static_cast<double>(particles) / static_cast<double>(attempts);
    result.generations.push_back(
        {g, tolerance, rate, EffectiveSize(population.weights), simulations_ - before});
    if (!observer.Generation(result.generations.back(), population)) return InterruptedError();
    if (rate < MinAcceptanceRate) {
      result.end = FitEnd::AcceptanceFloor;
      break;
    }
  }
  for (std::size_t d = 0; d < dims_; ++d) {
    std::vector<double> column(population.weights.size());
    for (std::size_t i = 0; i < column.size(); ++i) column[i] = population.values[i * dims_ + d];
    result.summaries.push_back(Summarise(column, population.weights));
  }
  result.checks = Check(population);
  if (stop_) return InterruptedError();
  result.posterior = std::move(population);
  result.scales = scales_;
  result.simulations = simulations_;
  result.runs = simulations_ * Participants();
  return result;
}

}  // namespace

Result<> CheckRequest(const FitRequest& request) {
  if (request.free.empty()) return UsageError("a fit needs at least one --free parameter");
  for (std::size_t i = 0; i < request.free.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (request.free[i].parameter == request.free[j].parameter)
        return UsageError(std::string(request.free[i].parameter->name) + " is free twice");
  if (request.particles < 10 || request.particles > 1000000)
    return UsageError("--particles takes a whole number from 10 to 1000000");
  if (request.maxSimulations < 2 * static_cast<std::uint64_t>(request.particles))
    return UsageError("--max-simulations must be at least twice --particles");
  if (request.threads < 0 || request.threads > 256)
    return UsageError("a fit takes 1 to 256 threads");
  if (request.data.participants == 0 || request.data.participants > 1000000)
    return UsageError("a fit needs data of 1 to 1000000 participants");
  if (Result<> valid = ValidateParameters(request.design); !valid) return valid;
  if (!kernel::FitsKernel(Largest(request)))
    return UsageError("a fit runs designs of at most " + std::to_string(kernel::MaxKernelFeatures) +
                      " features; narrow the ranges of the free feature counts");
  return {};
}

Result<FitResult> Estimate(const FitRequest& request, FitObserver& observer,
                         const std::atomic<bool>& stop) {
  if (Result<> valid = CheckRequest(request); !valid) return std::unexpected(valid.error());
  Engine engine(request, stop);
  return engine.Run(observer);
}

}  // namespace quillane::fit
