/*
 * Estimates a model's free parameters by simulation: it draws parameter sets, simulates them and
 * keeps those whose statistics come close enough to the data's. Estimate checks and narrows the
 * request, then runs an Engine, which draws generation 0 from the priors and moves each later
 * generation from the one before, under a tolerance taken from that one's distances. FitState
 * carries the population, scales and simulation count between generations, so a fit can go on from
 * an earlier state. Random draws are keyed by seed, generation, particle and attempt instead of by
 * worker.
 */
#include "fit/abc_smc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>

#include "base/limits.h"
#include "fit/attempt_rounds.h"
#include "fit/fit_warnings.h"
#include "fit/perturbation.h"
#include "fit/posterior_summary.h"
#include "fit/simulator.h"
#include "fit/worker_pool.h"
#include "kernel/kernel_design.h"

namespace quillane::fit {

// True lets the fit go on; an observer that returns false ends it as interrupted.
bool FitObserver::Generation(const GenerationRecord&, const Population&) {
  return true;
}
// The default keeps nothing and succeeds. An error returned from an override ends the fit with
// that error.
Result<> FitObserver::Reached(const FitState&) {
  return {};
}
void FitObserver::Progress(std::uint64_t) {}

namespace {

// Proposals that leave the prior's range, or that the model cannot run, are drawn again this
// many times before the attempt counts as lost.
constexpr int MaxRedraws = 1000;
// The generation number of the predictive check's draws, beyond any generation of a fit.
constexpr std::uint64_t CheckGeneration = std::uint64_t{1} << 40;

// The acceptance rate the next generation may expect, once two generations have been moved:
// each generation's rate has been a steady share of the last one's, so the next is the last
// times that share. None before then.
std::optional<double> ExpectedRate(std::span<const GenerationRecord> generations) {
  // Generation 0 is not moved and has a rate of 1 by definition, so three records are needed for
  // two real rates.
  if (generations.size() < 3) return std::nullopt;
  const double last = generations.back().acceptanceRate;
  const double before = generations[generations.size() - 2].acceptanceRate;
  // Rates of 0.4 and then 0.2 give 0.2 * 0.2 / 0.4 = 0.1. A rising rate could pass 1, as 0.5 and
  // then 0.8 would give 1.28, hence the limit.
  return std::min(1.0, last * last / before);
}

int ThreadsOf(const FitRequest& request) {
  return WorkerThreads(request.threads);
}

// The design with each free parameter at the top of its range, which is what the simulators are
// built for and what the feature limit is tested against.
ModelParameters Largest(const FitRequest& request) {
  std::vector<double> high;
  for (const FreeParameter& f : request.free) high.push_back(f.high);
  return WithValues(request.design, request.free, high);
}

// Everything a generation shares between its workers.
class Engine {
 public:
  // The request and the stop flag are held by reference and must outlive the engine. The members
  // are initialised in the order they are declared, which matters because observed_ is computed
  // from kinds_.
  Engine(const FitRequest& request, const std::atomic<bool>& stop)
      : request_(request),
        stop_(stop),
        dims_(request.free.size()),
        kinds_(StatisticsOf(request.data, request.design)),
        observed_(ObservedStatistics(request.data, request.design, kinds_)),
        pool_(ThreadsOf(request)) {
    const ModelParameters largest = Largest(request);
    // One simulator per worker, so that no two threads set values in the same one.
    for (int w = 0; w < pool_.Workers(); ++w)
      simulators_.push_back(std::make_unique<Simulator>(request.design, request.free, largest,
                                                        request.data.participants));
  }

  Result<FitResult> Run(FitObserver& observer, const FitState* from);

 private:
  std::uint64_t Participants() const { return request_.data.participants; }
  // Populations are stored flat, one row of dims_ values per particle: with 3 free parameters,
  // particle 2 has elements 6 to 8.
  std::span<double> ValuesOf(std::vector<double>& values, std::size_t i) const {
    return std::span(values).subspan(i * dims_, dims_);
  }
  // Simulates the participants of `values` with the key's seed into `stats`; false when the model
  // cannot run them or `stop` was set.
  bool Simulate(int worker, std::span<const double> values, std::uint64_t key,
                std::span<double> stats);
  double Distance(std::span<const double> stats) const;
  Result<> Prior(Population& population, std::vector<double>& stats, FitObserver& observer);
  Result<FitState> Start(FitObserver& observer);
  Result<> Continue(FitState& state, FitObserver& observer);
  Population Generation(int g, const Population& previous, double tolerance, std::uint64_t perRound,
                        std::uint64_t cap, std::uint64_t& attempts);
  bool Propose(int worker, const Population& previous, std::span<const double> cumulative,
               const Perturbation& move, CounterDraws& draws, std::uint64_t simulationKey,
               std::span<double> values, std::span<double> stats);
  void Drop(Population& population, std::span<const std::size_t> dropped) const;
  void Weigh(const Population& previous, const Perturbation& move, Population& next);
  std::vector<PredictiveCheck> Check(const Population& posterior);

  const FitRequest& request_;
  const std::atomic<bool>& stop_;
  std::size_t dims_;
  std::vector<StatisticKind> kinds_;
  std::vector<double> observed_;
  // Empty until generation 0 has been simulated or an earlier state is taken up; Distance must not
  // be called before then.
  std::vector<double> scales_;
  WorkerPool pool_;
  std::vector<std::unique_ptr<Simulator>> simulators_;
  // Set at the start of Run, before Generation dereferences it.
  FitObserver* observer_ = nullptr;
  // Counts over the whole fit, including what was spent before the state it resumed from, and is
  // held against maxSimulations.
  std::uint64_t simulations_ = 0;
};

bool Engine::Simulate(int worker, std::span<const double> values, std::uint64_t key,
                      std::span<double> stats) {
  Simulator& simulator = *simulators_[static_cast<std::size_t>(worker)];
  // The simulator runs only if it accepted the values, so after a refusal `stats` is not filled by
  // a run.
  return simulator.SetValues(values) &&
         simulator.Run(key, kinds_, request_.data.favoursParticipants, stats, stop_);
}

double Engine::Distance(std::span<const double> stats) const {
  return ScaledDistance(stats, observed_, scales_);
}

// Generation 0: every particle from the prior, simulated once. Their statistics give the scale
// of each statistic, the spread under the prior predictive.
Result<> Engine::Prior(Population& population, std::vector<double>& stats, FitObserver& observer) {
  const std::size_t particles = static_cast<std::size_t>(request_.particles);
  const std::size_t count = kinds_.size();
  population.values.assign(particles * dims_, 0.0);
  stats.assign(particles * count, 0.0);
  // Chars, because workers write neighbouring elements at the same time; vector<bool> packs its
  // elements into shared words, where such writes would race.
  std::vector<char> found(particles, 0);
  pool_.Run(particles, [&](int worker, std::size_t i) {
    if (stop_) return;
    // The key names the particle and not the worker, so the draws do not depend on how many
    // threads share the work.
    CounterDraws draws(DrawKey(request_.seed, 0, i, 0, DrawPurpose::Proposal));
    const std::span<double> values = ValuesOf(population.values, i);
    // A redraw goes on along the same stream of proposal draws, so it gets new values, while the
    // simulation key stays that of the particle.
    for (int r = 0; r < MaxRedraws && !found[i] && !stop_; ++r) {
      DrawFromPrior(request_.free, draws, values);
      found[i] = Simulate(worker, values, DrawKey(request_.seed, 0, i, 0, DrawPurpose::Simulation),
                          std::span(stats).subspan(i * count, count));
    }
  });
  // Tested before `found`, since a stop leaves particles without a design and would otherwise be
  // reported as a fault of the priors.
  if (stop_) return InterruptedError();
  if (std::ranges::find(found, 0) != found.end())
    return UsageError("the prior's ranges hold hardly any design the model can run");
  // One simulation is counted for each particle, however many redraws it took to find a design.
  simulations_ += particles;
  observer.Progress(simulations_);
  // The scales have to be in place before the distances below, which are measured with them.
  scales_ = ColumnSpreads(stats, count);
  population.distances.resize(particles);
  for (std::size_t i = 0; i < particles; ++i)
    population.distances[i] = Distance(std::span(stats).subspan(i * count, count));
  // Drawn from the prior itself, the particles need no correction and weigh the same: 0.001 each
  // for 1000 of them.
  population.weights.assign(particles, 1.0 / static_cast<double>(particles));
  return {};
}

// One generation (see AttemptRounds). A generation cut short by the cap holds the particles
// accepted by then, in particle order: each particle's attempts are alike and independent, so the
// first accepted one is a draw of the generation's target however many attempts it took, and the
// accepted particles are a sample of it as a whole generation is.
Population Engine::Generation(int g, const Population& previous, double tolerance,
                              std::uint64_t perRound, std::uint64_t cap, std::uint64_t& attempts) {
  const std::size_t particles = static_cast<std::size_t>(request_.particles);
  // The same move serves the proposals and, in Weigh, the density that corrects for them; the two
  // must match for the weights to be right.
  const Perturbation move(request_.free, previous.values, previous.weights);
  std::vector<double> cumulative(previous.weights.size());
  // Running sums for resampling: weights of 0.2, 0.5 and 0.3 become 0.2, 0.7 and 1.0.
  std::partial_sum(previous.weights.begin(), previous.weights.end(), cumulative.begin());
  Population next;
  next.values.assign(particles * dims_, 0.0);
  next.distances.assign(particles, 0.0);
  // Attempts write to slot k of this buffer, not to particle i's row, and only `keep` copies a
  // slot into the new population.
  std::vector<double> proposals(particles * dims_);
  const auto gen = static_cast<std::uint64_t>(g);
  const auto attempt = [&](int worker, std::size_t i, std::uint64_t a, std::size_t k,
                           std::span<double> stats) -> AttemptOutcome {
    // With the attempt number in the key, each attempt of a particle has draws of its own, the
    // same whichever worker runs it.
    CounterDraws draws(DrawKey(request_.seed, gen, i, a, DrawPurpose::Proposal));
    if (!Propose(worker, previous, cumulative, move, draws,
                 DrawKey(request_.seed, gen, i, a, DrawPurpose::Simulation), ValuesOf(proposals, k),
                 stats))
      return {};
    return {Distance(stats)};
  };
  const auto keep = [&](std::size_t i, std::size_t k, double distance, std::size_t) {
    std::ranges::copy(ValuesOf(proposals, k), ValuesOf(next.values, i).begin());
    next.distances[i] = distance;
  };
  const std::vector<std::size_t> pending =
      AttemptRounds(pool_, particles, kinds_.size(), tolerance, perRound, cap,
                    {attempts, simulations_}, stop_, *observer_, attempt, keep);
  // A stopped generation goes back without weights; Continue tests the flag before it looks at the
  // population.
  if (stop_) return next;
  // Unaccepted particles go first, because Weigh makes one weight for each distance that is left
  // and would otherwise weigh empty rows.
  if (!pending.empty()) Drop(next, pending);
  Weigh(previous, move, next);
  return next;
}

// Removes the particles not accepted (listed in increasing order), keeping the others' order.
void Engine::Drop(Population& population, std::span<const std::size_t> dropped) const {
  // `kept` is the next free row and never passes `i`, so a row is read before it can be
  // overwritten. Dropping 1 and 3 out of five moves rows 0, 2 and 4 to 0, 1 and 2.
  std::size_t kept = 0, d = 0;
  for (std::size_t i = 0; i < population.distances.size(); ++i) {
    if (d < dropped.size() && dropped[d] == i) {
      ++d;
      continue;
    }
    std::ranges::copy(ValuesOf(population.values, i), ValuesOf(population.values, kept).begin());
    population.distances[kept++] = population.distances[i];
  }
  population.values.resize(kept * dims_);
  population.distances.resize(kept);
}

// Moves a particle resampled from the previous generation into the prior's range and simulates
// it; false when no move in MaxRedraws lands on a design the model can run.
bool Engine::Propose(int worker, const Population& previous, std::span<const double> cumulative,
                     const Perturbation& move, CounterDraws& draws, std::uint64_t simulationKey,
                     std::span<double> values, std::span<double> stats) {
  const auto last = static_cast<std::ptrdiff_t>(cumulative.size()) - 1;
  for (int r = 0; r < MaxRedraws && !stop_; ++r) {
    // Scaled by the actual sum, which rounding may leave slightly off 1.
    const double u = draws.Uniform() * cumulative.back();
    // Picks the first running sum above `u`: with sums 0.2, 0.7 and 1.0, a `u` of 0.35 picks
    // particle 1. Should none be above it, the search returns the end, and the minimum brings that
    // back to the last particle.
    const auto ancestor = static_cast<std::size_t>(std::min<std::ptrdiff_t>(
        std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin(), last));
    move.Draw(std::span(previous.values).subspan(ancestor * dims_, dims_), draws, values);
    // The range test comes first, so no simulation is spent on values outside the prior. A failure
    // starts over with a new ancestor, not just a new step.
    if (InPrior(request_.free, values) && Simulate(worker, values, simulationKey, stats))
      return true;
  }
  return false;
}

// Importance weights: the prior (flat on its range) over the mixture of the moves from the
// previous generation.
void Engine::Weigh(const Population& previous, const Perturbation& move, Population& next) {
  const std::size_t particles = next.distances.size();
  next.weights.assign(particles, 0.0);
  pool_.Run(particles, [&](int, std::size_t i) {
    const std::span<const double> to = std::span(next.values).subspan(i * dims_, dims_);
    // The density of reaching this particle from the previous generation, summed over every
    // ancestor by weight.
    double mixture = 0;
    for (std::size_t j = 0; j < previous.weights.size(); ++j) {
      // The step is quadratic in the particles: a stop is heard within a few thousand terms.
      if (j % 4096 == 0 && stop_) return;
      mixture += previous.weights[j] *
                 move.Density(std::span(previous.values).subspan(j * dims_, dims_), to);
    }
    // The flat prior is the same constant for each particle and cancels in the normalisation, so 1
    // stands in for it. Mixtures of 2 and 0.5 give 0.5 and 2, which become weights of 0.2 and 0.8.
    next.weights[i] = mixture > 0 ? 1.0 / mixture : 0.0;
  });
  if (stop_) return;
  const double total = std::accumulate(next.weights.begin(), next.weights.end(), 0.0);
  // If every mixture was zero the total is zero too and the weights become not-a-number, which
  // Continue looks for before it takes the population.
  for (double& w : next.weights) w /= total;
}

// Simulates as many data sets as the posterior has particles, each from a particle resampled by
// weight, and places the observed statistics among the results. These simulations are not added to
// simulations_.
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
    const bool ran =
        Simulate(worker, std::span(posterior.values).subspan(j * dims_, dims_),
                 DrawKey(request_.seed, CheckGeneration, i, 0, DrawPurpose::Simulation),
                 std::span(stats).subspan(i * count, count));
    (void)ran;  // every particle of a posterior ran once already
  });
  std::vector<PredictiveCheck> checks;
  for (std::size_t k = 0; k < count; ++k) {
    std::vector<double> column(draws);
    for (std::size_t i = 0; i < draws; ++i) column[i] = stats[i * count + k];
    std::ranges::sort(column);
    // Ties count half. For a sorted column of 1, 2, 2, 3 and an observed 2, one value is below and
    // three are up to it, so the quantile is (1 + 0.5 * 2) / 4 = 0.5.
    const auto below = std::ranges::lower_bound(column, observed_[k]) - column.begin();
    const auto upTo = std::ranges::upper_bound(column, observed_[k]) - column.begin();
    const double quantile = (static_cast<double>(below) + 0.5 * static_cast<double>(upTo - below)) /
                            static_cast<double>(draws);
    // The two quantiles enclose the middle 95% of the simulated values.
    checks.push_back({kinds_[k], observed_[k], SortedQuantile(column, 0.025),
                      SortedQuantile(column, 0.975), quantile});
  }
  return checks;
}

// Generation 0, as the state a fit goes on from.
Result<FitState> Engine::Start(FitObserver& observer) {
  FitState state;
  std::vector<double> stats;
  if (Result<> prior = Prior(state.population, stats, observer); !prior)
    return std::unexpected(prior.error());
  const auto particles = static_cast<std::uint64_t>(request_.particles);
  // No tolerance applied, so it is infinite, the acceptance rate is 1, and with equal weights the
  // effective size is the number of particles.
  state.generations.push_back({0, std::numeric_limits<double>::infinity(), 1.0,
                               static_cast<double>(particles), particles, particles});
  // Kept in the state so that a resumed fit measures distances on the same scales.
  state.scales = scales_;
  state.simulations = simulations_;
  if (!observer.Generation(state.generations.back(), state.population)) return InterruptedError();
  if (Result<> saved = observer.Reached(state); !saved) return std::unexpected(saved.error());
  return state;
}

// Runs generations after the state's last until the fit ends, telling the observer of each.
Result<> Engine::Continue(FitState& state, FitObserver& observer) {
  const auto particles = static_cast<std::uint64_t>(request_.particles);
  // The number of attempts at which a full set of particles would only just meet the lowest
  // acceptance rate; a generation is not allowed more.
  const auto mostAttempts =
      static_cast<std::uint64_t>(std::ceil(static_cast<double>(particles) / MinAcceptanceRate));
  while (!state.ended) {
    const int g = state.generations.back().index + 1;
    // Set ahead of the work so that each break below leaves the fit marked as ended; a generation
    // that completes sets it again from its own outcome.
    state.ended = true;
    if (simulations_ >= request_.maxSimulations) {
      state.end = FitEnd::Budget;
      break;
    }
    // Cannot wrap below zero, because a spent budget has left the loop just above.
    const std::uint64_t spare = request_.maxSimulations - simulations_;
    // A generation not expected to finish is not started: its simulations would be spent on a
    // population the fit could not use.
    if (const std::optional<double> expected = ExpectedRate(state.generations)) {
      // At an expected rate of 0.1, 1000 particles need 10000 simulations.
      const auto needed =
          static_cast<std::uint64_t>(std::ceil(static_cast<double>(particles) / *expected));
      if (*expected < MinAcceptanceRate || needed > spare) {
        // When both limits would be missed, the acceptance floor is the reason given.
        state.end = *expected < MinAcceptanceRate ? FitEnd::AcceptanceFloor : FitEnd::Budget;
        state.expectedRate = *expected;
        state.expectedSimulations = needed;
        break;
      }
    }
    // Taken from the distances of the current population, so the tolerance follows what the fit
    // has reached instead of a schedule set beforehand.
    const double tolerance =
        WeightedQuantile(state.population.distances, state.population.weights, ToleranceQuantile);
    const std::uint64_t before = simulations_;
    std::uint64_t attempts = 0;
    // As many attempts a round as the last generation needed per particle, so that most
    // particles are done in a round or two.
    const double lastRate = state.generations.back().acceptanceRate;
    // A last rate of 0.3 gives 4 attempts a round; one of 0.01 would give 100 and is held to 64.
    const auto perRound =
        static_cast<std::uint64_t>(std::clamp(std::ceil(1.0 / lastRate), 1.0, 64.0));
    Population next = Generation(g, state.population, tolerance, perRound,
                                 std::min(spare, mostAttempts), attempts);
    if (stop_) return InterruptedError();
    state.simulations = simulations_;
    const std::size_t kept = next.distances.size();
    const bool cut = kept < particles;
    // Whichever of the two caps was the smaller is the one that cut the generation short.
    if (cut) state.end = spare < mostAttempts ? FitEnd::Budget : FitEnd::AcceptanceFloor;
    // Too few particles to stand for the target: the new population is discarded and the fit ends
    // on the previous one, though the simulations spent still count.
    if (cut && static_cast<double>(kept) < MinKeptShare * static_cast<double>(particles)) break;
    // Weights that could not be computed (every term of the mixture underflowed) would make
    // every estimate of the fit not-a-number.
    if (!std::ranges::all_of(next.weights, [](double w) { return std::isfinite(w); }))
      return Failed("the fit's importance weights could not be computed; widen the priors");
    // Replaced only after the checks above, so until then the state holds the last complete
    // population.
    state.population = std::move(next);
    const double rate = static_cast<double>(kept) / static_cast<double>(attempts);
    state.generations.push_back(
        {g, tolerance, rate, EffectiveSize(state.population.weights), simulations_ - before, kept});
    if (rate < MinAcceptanceRate) state.end = FitEnd::AcceptanceFloor;
    // A cut generation that kept enough particles is still used, but as the last one.
    state.ended = cut || rate < MinAcceptanceRate;
    if (!observer.Generation(state.generations.back(), state.population)) return InterruptedError();
    // The ended state is left out here, as it is handed over once, after the loop.
    if (!state.ended)
      if (Result<> saved = observer.Reached(state); !saved) return saved;
  }
  state.simulations = simulations_;
  return observer.Reached(state);
}

Result<FitResult> Engine::Run(FitObserver& observer, const FitState* from) {
  observer_ = &observer;
  FitState state;
  if (from) {
    // Generation 0 is not run again on this path, so its scales and count must come from the
    // state. A state that has already ended skips the loop in Continue and goes straight to the
    // summaries.
    state = *from;
    scales_ = state.scales;
    simulations_ = state.simulations;
    observer.Progress(simulations_);
  } else {
    Result<FitState> started = Start(observer);
    if (!started) return std::unexpected(started.error());
    state = std::move(*started);
  }
  if (Result<> ran = Continue(state, observer); !ran) return std::unexpected(ran.error());
  FitResult result;
  for (std::size_t d = 0; d < dims_; ++d) {
    std::vector<double> column(state.population.weights.size());
    for (std::size_t i = 0; i < column.size(); ++i)
      column[i] = state.population.values[i * dims_ + d];
    result.summaries.push_back(Summarise(column, state.population.weights));
  }
  // Must come before the population is moved into the result below.
  result.checks = Check(state.population);
  // A stop during the check leaves some statistics unsimulated, so its results are thrown away.
  if (stop_) return InterruptedError();
  result.posterior = std::move(state.population);
  result.generations = std::move(state.generations);
  result.end = state.end;
  result.expectedRate = state.expectedRate;
  result.expectedSimulations = state.expectedSimulations;
  result.scales = scales_;
  result.simulations = simulations_;
  // Each simulation runs all participants once: 10000 simulations of 50 participants are 500000
  // runs.
  result.runs = simulations_ * Participants();
  return result;
}

// Whether the parameter counts features: one more of it is one more feature of the design.
bool CountsFeatures(const ParameterInfo& p, ModelParameters design) {
  // Tried out on a copy of the design, as the parameter is passed by value: the count at the
  // minimum is compared with the count one above it.
  p.set(design, p.min);
  const int before = design.FeatureCount();
  p.set(design, p.min + 1);
  return design.FeatureCount() == before + 1;
}

}  // namespace

FitRequest WithinDesign(const FitRequest& request, std::vector<std::string>* notes) {
  FitRequest narrowed = request;
  for (FreeParameter& f : narrowed.free) {
    if (!CountsFeatures(*f.parameter, narrowed.design)) continue;
    // Worked out from the ranges as narrowed so far, so earlier parameters give way first. Were
    // the limit 64 and two counts free up to 40 with no other features, the first would be cut to
    // 24 and the second would keep its 40.
    const int others = Largest(narrowed).FeatureCount() - static_cast<int>(f.high);
    const double room = static_cast<double>(kernel::MaxKernelFeatures - others);
    // Nothing is changed if the range already fits, or if even its low end does not; the second
    // case is left for CheckRequest to judge.
    if (f.high <= room || room < f.low) continue;
    const std::string wide = FormatParameterValue(*f.parameter, f.high);
    f.high = room;
    if (notes)
      notes->push_back("the prior of " + std::string(f.parameter->name) + " is narrowed to " +
                       FormatParameterValue(*f.parameter, f.low) + " to " +
                       FormatParameterValue(*f.parameter, f.high) + " (not " + wide +
                       "): a fit runs designs of at most " +
                       std::to_string(kernel::MaxKernelFeatures) +
                       " features, and the design's other features take " + std::to_string(others));
  }
  return narrowed;
}

Result<> CheckRequest(const FitRequest& given) {
  // The checks look at the narrowed request, which is also the one Estimate runs, so a range that
  // narrowing brings within the limit is not refused.
  const FitRequest request = WithinDesign(given);
  if (request.free.empty()) return FieldError("free", "a fit needs at least one free parameter");
  for (std::size_t i = 0; i < request.free.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (request.free[i].parameter == request.free[j].parameter)
        return FieldError("free", std::string(request.free[i].parameter->name) + " is free twice");
  for (const FreeParameter& f : request.free) {
    const std::string name(f.parameter->name);
    // Its posterior would be its prior, reported as if the data had spoken.
    if (f.parameter->moves == moves::None)
      return FieldError("free", name +
                                    " cannot be fitted: it moves none of the statistics a fit "
                                    "compares, so it cannot be free");
    // Written as a negated comparison so that a width that is not a number is refused too.
    // Whole-number parameters are exempt.
    if (!f.Whole() && !(f.high - f.low >= MinPriorWidth))
      return FieldError("free", "the prior range of " + name + " is narrower than " +
                                    FormatParameterValue(*f.parameter, MinPriorWidth) +
                                    ", too narrow to fit; set " + name + " to a value instead");
  }
  if (request.particles < MinParticles || request.particles > MaxParticles)
    return FieldError("particles", "a fit takes " + std::to_string(MinParticles) + " to " +
                                       std::to_string(MaxParticles) + " particles");
  // Generation 0 takes one simulation for each particle, so less than twice that could not fill a
  // moved generation.
  if (request.maxSimulations < 2 * static_cast<std::uint64_t>(request.particles))
    return FieldError("max_simulations",
                      "a fit's simulations must be at least twice its particles");
  // Zero passes, and is left to WorkerThreads to turn into a number of workers.
  if (request.threads < 0 || request.threads > MaxThreads)
    return FieldError("threads", "a fit takes 1 to " + std::to_string(MaxThreads) + " threads");
  if (request.data.participants == 0 || request.data.participants > MaxParticipants)
    return FieldError("participants", "a fit needs data of 1 to " +
                                          std::to_string(MaxParticipants) + " participants");
  if (Result<> valid = ValidateParameters(request.design); !valid) return valid;
  if (!FastPathTakes(Largest(request)))
    return UsageError("a fit runs designs of at most " + std::to_string(kernel::MaxKernelFeatures) +
                      " features; narrow the ranges of the free feature counts");
  return {};
}

Result<FitResult> Estimate(const FitRequest& request, FitObserver& observer,
                           const std::atomic<bool>& stop, const FitState* from) {
  if (Result<> valid = CheckRequest(request); !valid) return std::unexpected(valid.error());
  std::vector<std::string> notes;
  // Narrowed again, this time to collect the notes, and held in a local because the engine refers
  // to it throughout the run.
  const FitRequest narrowed = WithinDesign(request, &notes);
  Engine engine(narrowed, stop);
  Result<FitResult> result = engine.Run(observer, from);
  if (!result) return result;
  // The priors reported are the narrowed ones, which are those the particles were drawn from.
  result->priors = narrowed.free;
  result->notes = std::move(notes);
  result->warnings = FitWarnings(narrowed, *result);
  return result;
}

}  // namespace quillane::fit
