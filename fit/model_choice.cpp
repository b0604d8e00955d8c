/*
 * Estimates how probable each of several accounts is for one data set, by evolving weighted
 * particles that hold an account and values for its free parameters. Compare checks the request,
 * then an engine draws generation 0 from the prior, which also fixes the scales that distances are
 * measured in. Later generations split the population by account, simulate proposals drawn from
 * the parts, and weigh the accepted ones against those same parts. The loop ends on the simulation
 * budget or the acceptance floor, and the last complete population is summarised per account.
 * Workers run in parallel but write to separate elements, and a shared stop flag cuts the work
 * short.
 */
#include "fit/model_choice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>

#include "base/limits.h"
#include "fit/attempt_rounds.h"
#include "fit/perturbation.h"
#include "fit/posterior_summary.h"
#include "fit/simulator.h"
#include "fit/worker_pool.h"

namespace quillane::fit {
namespace {

// As a fit: proposals that leave the prior or cannot run are drawn again this many times.
constexpr int MaxProposalRedraws = 1000;
// The generation numbers of the predictive checks' draws (one per account), beyond any
// generation of a comparison.
constexpr std::uint64_t ChoiceCheckGeneration = std::uint64_t{1} << 41;

// The index whose share of the running sums holds u. The search is for the first sum strictly
// above the target, so an item of weight 0 is passed over: with sums 0.2, 0.2, 1.0 and u = 0.2 the
// answer is 2, not 1. Scaling by the last sum allows for totals that are not exactly 1, and the
// cap keeps the index in range if rounding brings the target up to the total. The sums must not be
// empty.
std::size_t Pick(std::span<const double> cumulative, double u) {
  const auto last = static_cast<std::ptrdiff_t>(cumulative.size()) - 1;
  return static_cast<std::size_t>(std::min<std::ptrdiff_t>(
      std::upper_bound(cumulative.begin(), cumulative.end(), u * cumulative.back()) -
          cumulative.begin(),
      last));
}

std::vector<double> Cumulative(std::span<const double> weights) {
  std::vector<double> sums(weights.size());
  std::partial_sum(weights.begin(), weights.end(), sums.begin());
  return sums;
}

// The prior's density (or probability, for whole numbers) at any value in its range.
double PriorDensity(std::span<const FreeParameter> free) {
  // Uniform priors multiply: a decimal from 0 to 0.5 contributes 1 / 0.5 = 2 and an odd number
  // from 1 to 7 contributes 1 / 4, giving 0.5 together.
  double density = 1;
  for (const FreeParameter& f : free) density /= f.Whole() ? f.Values() : f.high - f.low;
  return density;
}

// A generation's particles of one account, with what proposals from them need.
struct AccountPart {
  // The sum of the particles' weights as they stood in the whole population, taken before they are
  // rescaled to sum to 1 within the account.
  double probability = 0;
  Population population;  // its particles, weights summing to 1
  std::vector<double> cumulative;
  // Empty when the account has no particles, so the population must be tested before this is used.
  std::optional<Perturbation> move;
};

// Holds the state of one comparison. It keeps references to the request and the stop flag, so both
// must outlive it. The member order matters: observed_ is computed from kinds_, which therefore
// has to be declared, and so initialised, first.
class ChoiceEngine {
 public:
  ChoiceEngine(const CompareRequest& request, const std::atomic<bool>& stop)
      : request_(request),
        stop_(stop),
        width_(Width(request)),
        kinds_(StatisticsOf(request.data, request.accounts.front().design)),
        observed_(ObservedStatistics(request.data, request.accounts.front().design, kinds_)),
        pool_(WorkerThreads(request.threads)) {
    for (std::size_t m = 0; m < request.accounts.size(); ++m) {
      const ComparedAccount& a = request.accounts[m];
      // The design with every free parameter at its upper bound is what the account's simulators
      // are built with, beside the design itself.
      std::vector<double> high;
      for (const FreeParameter& f : a.free) high.push_back(f.high);
      const ModelParameters largest = WithValues(a.design, a.free, high);
      priors_.push_back(PriorDensity(a.free));
      // Every worker gets its own simulator of every account, because Simulate sets values on the
      // simulator before running it and two workers sharing one would overwrite each other's. The
      // push order gives the index that Simulate computes: with 4 workers, worker 2 of account 1
      // is at 1 * 4 + 2 = 6.
      for (int w = 0; w < pool_.Workers(); ++w)
        simulators_.push_back(
            std::make_unique<Simulator>(a.design, a.free, largest, request.data.participants));
    }
  }

  Result<CompareResult> Run(FitObserver& observer);

 private:
  std::size_t Accounts() const { return request_.accounts.size(); }
  std::size_t Dims(std::size_t account) const { return request_.accounts[account].free.size(); }
  // Row i of a values array, cut to the account's own number of parameters. Rows are width_ apart
  // whatever the account, so the rest of a shorter row keeps its zeros.
  std::span<double> Slot(std::vector<double>& values, std::size_t i, std::size_t account) {
    return std::span(values).subspan(i * width_, Dims(account));
  }
  bool Simulate(int worker, std::size_t account, std::span<const double> values, std::uint64_t key,
                std::span<double> stats);
  double Distance(std::span<const double> stats) const;
  std::vector<AccountPart> Split(const ChoicePopulation& population) const;
  Result<> Prior(ChoicePopulation& population, FitObserver& observer);
  std::optional<ChoicePopulation> Generation(int g, const std::vector<AccountPart>& parts,
                                             double tolerance, std::uint64_t perRound,
                                             std::uint64_t cap, std::uint64_t& attempts);
  bool Propose(int worker, const std::vector<AccountPart>& parts,
               std::span<const double> accountCumulative, CounterDraws& draws,
               std::uint64_t simulationKey, std::size_t& account, std::span<double> slot,
               std::span<double> stats);
  void Weigh(const std::vector<AccountPart>& parts, ChoicePopulation& next);
  std::vector<PredictiveCheck> Check(std::size_t account, const Population& posterior);
  std::vector<AccountPosterior> Posteriors(const ChoicePopulation& population);

  const CompareRequest& request_;
  const std::atomic<bool>& stop_;
  std::size_t width_;
  std::vector<StatisticKind> kinds_;
  std::vector<double> observed_;
  // Set once by Prior and unchanged afterwards, so that distances and tolerances of different
  // generations are in the same units. Distance must not be called before that.
  std::vector<double> scales_;
  std::vector<double> priors_;
  WorkerPool pool_;
  // Worker w's simulator of account m at m * workers + w.
  std::vector<std::unique_ptr<Simulator>> simulators_;
  FitObserver* observer_ = nullptr;
  std::uint64_t simulations_ = 0;
};

// Runs one data set of the account on this worker's own simulator. Values that SetValues refuses
// are never run, and the caller sees the same false as for a run that fails.
bool ChoiceEngine::Simulate(int worker, std::size_t account, std::span<const double> values,
                            std::uint64_t key, std::span<double> stats) {
  Simulator& simulator = *simulators_[account * static_cast<std::size_t>(pool_.Workers()) +
                                      static_cast<std::size_t>(worker)];
  return simulator.SetValues(values) &&
         simulator.Run(key, kinds_, request_.data.favoursParticipants, stats, stop_);
}

double ChoiceEngine::Distance(std::span<const double> stats) const {
  return ScaledDistance(stats, observed_, scales_);
}

std::vector<AccountPart> ChoiceEngine::Split(const ChoicePopulation& population) const {
  std::vector<AccountPart> parts(Accounts());
  for (std::size_t i = 0; i < population.weights.size(); ++i) {
    AccountPart& part = parts[population.account[i]];
    const std::size_t dims = Dims(population.account[i]);
    part.probability += population.weights[i];
    part.population.weights.push_back(population.weights[i]);
    part.population.distances.push_back(population.distances[i]);
    for (std::size_t d = 0; d < dims; ++d)
      part.population.values.push_back(population.values[i * width_ + d]);
  }
  for (std::size_t m = 0; m < parts.size(); ++m) {
    AccountPart& part = parts[m];
    // An account that died out keeps probability 0 and no move; going on would fit a perturbation
    // to no particles.
    if (part.population.weights.empty()) continue;
    const double total =
        std::accumulate(part.population.weights.begin(), part.population.weights.end(), 0.0);
    for (double& w : part.population.weights) w /= total;
    part.cumulative = Cumulative(part.population.weights);
    part.move.emplace(request_.accounts[m].free, part.population.values, part.population.weights);
  }
  return parts;
}

// Generation 0: each particle's account drawn from the uniform prior, its parameters from that
// account's prior (drawn again, in the same account, until the model runs them).
Result<> ChoiceEngine::Prior(ChoicePopulation& population, FitObserver& observer) {
  const std::size_t particles = static_cast<std::size_t>(request_.particles);
  const std::size_t count = kinds_.size();
  population.account.assign(particles, 0);
  population.values.assign(particles * width_, 0.0);
  std::vector<double> stats(particles * count, 0.0);
  // One char per particle rather than vector<bool>, whose packed bits could not be written by
  // several workers at once without a race.
  std::vector<char> found(particles, 0);
  pool_.Run(particles, [&](int worker, std::size_t i) {
    if (stop_) return;
    // The key depends on the seed and the particle, not on the worker, so the draws are the same
    // however many threads share the particles.
    CounterDraws draws(DrawKey(request_.seed, 0, i, 0, DrawPurpose::Proposal));
    // Drawn once, outside the loop of redraws. Drawing the account again after a failure would
    // favour accounts whose ranges the model runs more often, and the prior over accounts would no
    // longer be uniform.
    const std::size_t m = draws.Below(Accounts());
    population.account[i] = m;
    const std::span<double> values = Slot(population.values, i, m);
    for (int r = 0; r < MaxProposalRedraws && !found[i] && !stop_; ++r) {
      DrawFromPrior(request_.accounts[m].free, draws, values);
      found[i] =
          Simulate(worker, m, values, DrawKey(request_.seed, 0, i, 0, DrawPurpose::Simulation),
                   std::span(stats).subspan(i * count, count));
    }
  });
  // Tested before the search for particles without a design, because a stop also leaves some of
  // them unfound and would otherwise be reported as a fault of the ranges.
  if (stop_) return InterruptedError();
  if (std::ranges::find(found, 0) != found.end())
    return UsageError("the prior's ranges hold hardly any design the model can run");
  simulations_ += particles;
  observer.Progress(simulations_);
  // The scales come from all the prior's simulations, so distances can only be worked out in a
  // second pass, once every particle has run.
  scales_ = ColumnSpreads(stats, count);
  population.distances.resize(particles);
  for (std::size_t i = 0; i < particles; ++i)
    population.distances[i] = Distance(std::span(stats).subspan(i * count, count));
  // Particles drawn from the prior itself need no correction, so they weigh the same.
  population.weights.assign(particles, 1.0 / static_cast<double>(particles));
  return {};
}

// One generation (see AttemptRounds); none when `cap` attempts are spent before every particle
// is accepted.
std::optional<ChoicePopulation> ChoiceEngine::Generation(int g,
                                                         const std::vector<AccountPart>& parts,
                                                         double tolerance, std::uint64_t perRound,
                                                         std::uint64_t cap,
                                                         std::uint64_t& attempts) {
  const std::size_t particles = static_cast<std::size_t>(request_.particles);
  std::vector<double> probabilities;
  for (const AccountPart& part : parts) probabilities.push_back(part.probability);
  // An account that died out adds nothing to the running sum, so Pick passes over it, and Propose
  // tests for it again in case the cap in Pick lands there.
  const std::vector<double> accountCumulative = Cumulative(probabilities);
  ChoicePopulation next;
  next.account.assign(particles, 0);
  next.values.assign(particles * width_, 0.0);
  next.distances.assign(particles, 0.0);
  // Attempts write here and not into the next population, since an attempt may be rejected; only
  // keep copies slot k to the row of particle i.
  std::vector<double> proposals(particles * width_);
  const auto gen = static_cast<std::uint64_t>(g);
  const auto slot = [&](std::size_t k) { return std::span(proposals).subspan(k * width_, width_); };
  const auto attempt = [&](int worker, std::size_t i, std::uint64_t a, std::size_t k,
                           std::span<double> stats) -> AttemptOutcome {
    // Generation, particle and attempt number all enter the key, so an attempt has the same draws
    // whichever worker runs it and in whatever order.
    CounterDraws draws(DrawKey(request_.seed, gen, i, a, DrawPurpose::Proposal));
    std::size_t account = 0;
    if (!Propose(worker, parts, accountCumulative, draws,
                 DrawKey(request_.seed, gen, i, a, DrawPurpose::Simulation), account, slot(k),
                 stats))
      return {};
    return {Distance(stats), account};
  };
  const auto keep = [&](std::size_t i, std::size_t k, double distance, std::size_t account) {
    std::ranges::copy(slot(k), next.values.begin() + static_cast<std::ptrdiff_t>(i * width_));
    next.account[i] = account;
    next.distances[i] = distance;
  };
  const std::vector<std::size_t> pending =
      AttemptRounds(pool_, particles, kinds_.size(), tolerance, perRound, cap,
                    {attempts, simulations_}, stop_, *observer_, attempt, keep);
  // The caller tests the stop flag before it reads an empty result as a spent cap. A stop that
  // comes during Weigh still returns a population, with weights not yet normalised, and the same
  // test discards it.
  if (!pending.empty() || stop_) return std::nullopt;
  Weigh(parts, next);
  return next;
}

// An account resampled from the previous generation and moved by the account kernel (drawn
// again when it lands on an account without particles), then one of its particles moved within
// its prior and simulated; false when no move in MaxProposalRedraws lands on a design the model
// runs.
bool ChoiceEngine::Propose(int worker, const std::vector<AccountPart>& parts,
                           std::span<const double> accountCumulative, CounterDraws& draws,
                           std::uint64_t simulationKey, std::size_t& account,
                           std::span<double> slot, std::span<double> stats) {
  const std::size_t accounts = Accounts();
  // A failed try starts over from the choice of account, not just of the move. The chance of a
  // discarded try is then one factor common to all accounts, which cancels when the weights are
  // normalised; redrawing within the account would give each account a factor of its own.
  for (int r = 0; r < MaxProposalRedraws && !stop_; ++r) {
    std::size_t m = Pick(accountCumulative, draws.Uniform());
    if (draws.Uniform() >= KeepAccount) {
      // Draws among the other accounts by skipping m: with three accounts and m = 1, a draw of 0
      // stays 0 and a draw of 1 becomes 2. This needs at least two accounts, which CheckCompare
      // ensures.
      const std::size_t other = draws.Below(accounts - 1);
      m = other >= m ? other + 1 : other;
    }
    const AccountPart& part = parts[m];
    if (part.population.weights.empty()) continue;
    const std::size_t dims = Dims(m);
    // An earlier try may have been for an account with more parameters, whose values would
    // otherwise stay in the padding.
    std::ranges::fill(slot, 0.0);
    const std::span<double> values = slot.first(dims);
    const std::size_t ancestor = Pick(part.cumulative, draws.Uniform());
    part.move->Draw(std::span(part.population.values).subspan(ancestor * dims, dims), draws,
                    values);
    // The range is tested first, so that no simulation is spent on values whose prior is 0.
    if (InPrior(request_.accounts[m].free, values) &&
        Simulate(worker, m, values, simulationKey, stats)) {
      account = m;
      return true;
    }
  }
  return false;
}

// Importance weights: the prior (uniform over accounts, flat on each account's range) over the
// proposal's density, the account kernel's mixture times that account's mixture of moves.
void ChoiceEngine::Weigh(const std::vector<AccountPart>& parts, ChoicePopulation& next) {
  const std::size_t particles = next.distances.size();
  const std::size_t accounts = Accounts();
  // With three accounts, each of the two others is reached with 0.3 / 2 = 0.15. Given
  // probabilities 0.5, 0.3 and 0.2, the first account is then reached with 0.5 * 0.7 + 0.5 * 0.15
  // = 0.425.
  const double moveAway = (1 - KeepAccount) / static_cast<double>(accounts - 1);
  std::vector<double> reached(accounts, 0.0);  // the account kernel's mixture at each account
  for (std::size_t m = 0; m < accounts; ++m)
    for (std::size_t from = 0; from < accounts; ++from)
      reached[m] += parts[from].probability * (from == m ? KeepAccount : moveAway);
  next.weights.assign(particles, 0.0);
  pool_.Run(particles, [&](int, std::size_t i) {
    const std::size_t m = next.account[i];
    const std::size_t dims = Dims(m);
    // This part has particles and a move, because Propose never returns an account without them.
    const AccountPart& part = parts[m];
    const std::span<const double> to = std::span(next.values).subspan(i * width_, dims);
    double mixture = 0;
    for (std::size_t j = 0; j < part.population.weights.size(); ++j) {
      // The sum runs over all the account's previous particles for each new one, so a stop is
      // looked for inside it as well, every 4096 terms.
      if (j % 4096 == 0 && stop_) return;
      mixture += part.population.weights[j] *
                 part.move->Density(std::span(part.population.values).subspan(j * dims, dims), to);
    }
    // The normaliser is the same for all terms and is applied once after the sum. It cannot be
    // left out as a constant, since it differs between accounts and their weights are compared
    // with each other.
    mixture *= part.move->Normaliser() * reached[m];
    // The prior over accounts is the same number for all of them and is left out, as normalising
    // cancels it.
    next.weights[i] = mixture > 0 ? priors_[m] / mixture : 0.0;
  });
  if (stop_) return;
  // If all the weights are 0 this divides by 0 and they become NaN, which Run finds and reports.
  const double total = std::accumulate(next.weights.begin(), next.weights.end(), 0.0);
  for (double& w : next.weights) w /= total;
}

// Resamples posterior particles in proportion to weight, simulates each again with fresh keys and
// takes the central 95 % of every statistic. These runs are not added to simulations_. The values
// must be packed Dims(account) apart, as Split leaves them.
std::vector<PredictiveCheck> ChoiceEngine::Check(std::size_t account, const Population& posterior) {
  const std::size_t draws = static_cast<std::size_t>(request_.particles);
  const std::size_t count = kinds_.size();
  const std::size_t dims = Dims(account);
  const std::vector<double> cumulative = Cumulative(posterior.weights);
  std::vector<double> stats(draws * count, 0.0);
  // Adding the account gives each account's checks a stream of their own.
  const std::uint64_t gen = ChoiceCheckGeneration + account;
  pool_.Run(draws, [&](int worker, std::size_t i) {
    CounterDraws pick(DrawKey(request_.seed, gen, i, 0, DrawPurpose::Check));
    const std::size_t j = Pick(cumulative, pick.Uniform());
    const bool ran = Simulate(worker, account, std::span(posterior.values).subspan(j * dims, dims),
                              DrawKey(request_.seed, gen, i, 0, DrawPurpose::Simulation),
                              std::span(stats).subspan(i * count, count));
    (void)ran;  // every particle of a posterior ran once already
  });
  std::vector<PredictiveCheck> checks;
  for (std::size_t k = 0; k < count; ++k) {
    std::vector<double> column(draws);
    for (std::size_t i = 0; i < draws; ++i) column[i] = stats[i * count + k];
    std::ranges::sort(column);
    checks.push_back(
        {kinds_[k], observed_[k], SortedQuantile(column, 0.025), SortedQuantile(column, 0.975)});
  }
  return checks;
}

std::vector<AccountPosterior> ChoiceEngine::Posteriors(const ChoicePopulation& population) {
  std::vector<AccountPart> parts = Split(population);
  std::vector<AccountPosterior> posteriors(Accounts());
  for (std::size_t m = 0; m < Accounts(); ++m) {
    AccountPosterior& p = posteriors[m];
    p.probability = parts[m].probability;
    double variance = 0;
    // The sum covers all particles, not just the account's own. Four particles of weight 0.25, two
    // of them in the account, give p = 0.5 and four terms of 0.0625 * 0.25, so the error is
    // sqrt(0.0625) = 0.25.
    for (std::size_t i = 0; i < population.weights.size(); ++i) {
      const double in = population.account[i] == m ? 1.0 : 0.0;
      variance += population.weights[i] * population.weights[i] * (in - p.probability) *
                  (in - p.probability);
    }
    p.error = std::sqrt(variance);
    // Counted before the next line moves the population out of the part.
    p.particles = parts[m].population.weights.size();
    p.posterior = std::move(parts[m].population);
    // An account that died out is reported with probability 0, error 0 and no summaries or checks.
    if (p.particles == 0) continue;
    const std::size_t dims = Dims(m);
    for (std::size_t d = 0; d < dims; ++d) {
      std::vector<double> column(p.particles);
      for (std::size_t i = 0; i < p.particles; ++i) column[i] = p.posterior.values[i * dims + d];
      p.summaries.push_back(Summarise(column, p.posterior.weights));
    }
    p.checks = Check(m, p.posterior);
    if (stop_) break;
  }
  return posteriors;
}

Result<CompareResult> ChoiceEngine::Run(FitObserver& observer) {
  observer_ = &observer;
  CompareResult result;
  ChoicePopulation population;
  if (Result<> prior = Prior(population, observer); !prior) return std::unexpected(prior.error());
  const auto particles = static_cast<std::uint64_t>(request_.particles);
  // The prior accepts everything, hence an infinite tolerance, a rate of 1 and an effective size
  // equal to the number of particles.
  result.generations.push_back(
      {0, std::numeric_limits<double>::infinity(), 1.0, static_cast<double>(particles), particles});
  if (!observer.Generation(result.generations.back(), {})) return InterruptedError();
  // The attempts at which the acceptance rate reaches its floor: were the floor 0.01, 1000
  // particles would be allowed 100000 attempts.
  const auto mostAttempts =
      static_cast<std::uint64_t>(std::ceil(static_cast<double>(particles) / MinAcceptanceRate));
  for (int g = 1;; ++g) {
    // Tested before the subtraction below, which is unsigned and would wrap round if the budget
    // were overspent.
    if (simulations_ >= request_.maxSimulations) {
      result.end = FitEnd::Budget;
      break;
    }
    const double tolerance =
        WeightedQuantile(population.distances, population.weights, ToleranceQuantile);
    const std::uint64_t spare = request_.maxSimulations - simulations_;
    const std::uint64_t before = simulations_;
    std::uint64_t attempts = 0;
    const double lastRate = result.generations.back().acceptanceRate;
    // About as many attempts as one acceptance took in the last generation: a rate of 0.3 gives 4,
    // and 0.01 gives 100, held to 64.
    const auto perRound =
        static_cast<std::uint64_t>(std::clamp(std::ceil(1.0 / lastRate), 1.0, 64.0));
    std::optional<ChoicePopulation> next = Generation(g, Split(population), tolerance, perRound,
                                                      std::min(spare, mostAttempts), attempts);
    if (stop_) return InterruptedError();
    if (!next) {
      // The cap was the smaller of two limits, and that one names the reason. The population is
      // still the previous generation's, which becomes the result.
      result.end = spare < mostAttempts ? FitEnd::Budget : FitEnd::AcceptanceFloor;
      break;
    }
    if (!std::ranges::all_of(next->weights, [](double w) { return std::isfinite(w); }))
      return Failed("the comparison's importance weights could not be computed; widen the priors");
    population = std::move(*next);
    const double rate = static_cast<double>(particles) / static_cast<double>(attempts);
    result.generations.push_back(
        {g, tolerance, rate, EffectiveSize(population.weights), simulations_ - before});
    if (!observer.Generation(result.generations.back(), {})) return InterruptedError();
    // Unlike a generation that was cut short, one that completes below the floor has already
    // replaced the population and is kept.
    if (rate < MinAcceptanceRate) {
      result.end = FitEnd::AcceptanceFloor;
      break;
    }
  }
  // Must come before the population is moved into the result.
  result.accounts = Posteriors(population);
  if (stop_) return InterruptedError();
  result.posterior = std::move(population);
  result.scales = scales_;
  result.simulations = simulations_;
  result.runs = simulations_ * request_.data.participants;
  return result;
}

}  // namespace

std::size_t Width(const CompareRequest& request) {
  std::size_t width = 0;
  for (const ComparedAccount& a : request.accounts) width = std::max(width, a.free.size());
  return width;
}

FitRequest FitOfAccount(const CompareRequest& request, std::size_t account) {
  return {request.accounts[account].design,
          request.accounts[account].free,
          request.data,
          request.seed,
          request.threads,
          request.particles,
          request.maxSimulations};
}

Result<> CheckCompare(const CompareRequest& request) {
  // With a single account the kernel would have no other account to move to, and its share for
  // each would divide by 0.
  if (request.accounts.size() < 2)
    return FieldError("account", "compare needs two accounts or more");
  const ModelParameters& first = request.accounts.front().design;
  for (std::size_t m = 0; m < request.accounts.size(); ++m) {
    const ModelParameters& design = request.accounts[m].design;
    for (std::size_t k = 0; k < m; ++k)
      if (request.accounts[k].design.account == design.account)
        return FieldError("account", "the " + std::string(InfoOf(design.account).name) +
                                         " account is compared twice");
    // The engine takes the observed statistics from the first account's design alone, which is
    // valid for the others only if their counts are equal.
    if (design.a_desirable != first.a_desirable || design.a_undesirable != first.a_undesirable ||
        design.b_desirable != first.b_desirable || design.b_undesirable != first.b_undesirable)
      return FieldError("set", "the accounts compared must share the data's presented counts");
    FitRequest fit = FitOfAccount(request, m);
    if (Result<> valid = CheckRequest(fit); !valid) return valid;
  }
  return {};
}

Result<CompareResult> Compare(const CompareRequest& request, FitObserver& observer,
                              const std::atomic<bool>& stop) {
  // The engine's constructor reads the first account, so the check has to come before it.
  if (Result<> valid = CheckCompare(request); !valid) return std::unexpected(valid.error());
  ChoiceEngine engine(request, stop);
  return engine.Run(observer);
}

}  // namespace quillane::fit
