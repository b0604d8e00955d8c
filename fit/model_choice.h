#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "fit/abc_smc.h"

namespace quillane::fit {

// The account kernel: a particle keeps its account with this probability, else moves to one of
// the other accounts, each as likely.
inline constexpr double KeepAccount = 0.7;

// One account of a comparison: its design (the data's counts, the account and its fixed
// parameters) and its free parameters with their priors.
struct ComparedAccount {
  ModelParameters design{};
  std::vector<FreeParameter> free{};
};

// Accounts fitted together to one data set by ABC-SMC over (account, parameters), the accounts
// equally likely a priori.
struct CompareRequest {
  std::vector<ComparedAccount> accounts{};
  ObservedData data{};
  std::uint64_t seed = 0;
  int threads = 0;  // 0 takes the hardware's threads
  int particles = DefaultParticles;
  std::uint64_t maxSimulations = DefaultMaxSimulations;
};

// Weighted particles of several accounts: particle i belongs to account[i] and its values are at
// i * Width() + d, the first as many as that account has free parameters (the rest 0).
struct ChoicePopulation {
  std::vector<std::size_t> account;
  std::vector<double> values;
  std::vector<double> weights;  // summing to 1
  std::vector<double> distances;
};

// What the comparison says of one account.
struct AccountPosterior {
  double probability = 0;  // the sum of its particles' weights
  double error = 0;        // its Monte Carlo standard error (see Compare)
  std::size_t particles = 0;
  Population posterior;  // its particles, weights summing to 1 (none when it died out)
  std::vector<ParameterSummary> summaries;  // one per free parameter, when it has particles
  std::vector<PredictiveCheck> checks;      // drawn from its posterior, when it has particles
};

struct CompareResult {
  ChoicePopulation posterior;
  std::vector<GenerationRecord> generations;
  std::vector<AccountPosterior> accounts;  // in the request's order
  std::vector<double> scales;              // each statistic's spread under the prior predictive
  std::uint64_t simulations = 0;
  std::uint64_t runs = 0;
  FitEnd end = FitEnd::Budget;
};

// The most free parameters of any account: the stride of ChoicePopulation::values.
std::size_t Width(const CompareRequest& request);

// A usage error when the comparison cannot be run as asked (each account as a fit of it would be
// checked).
Result<> CheckCompare(const CompareRequest& request);

// Runs the comparison; interrupted when `stop` was set. Each generation resamples an account
// from the previous one's account probabilities and moves it by the account kernel (again when
// it lands on an account that died out), then a particle of that account moved by its
// perturbation (fit/perturbation.h); weights are the prior over the proposal's density, both
// normalised so that accounts of different dimensions compare. An account's Monte Carlo error
// is the standard error of a self-normalised importance-sampling estimate:
// sqrt(sum_i w_i^2 (1[account_i = a] - p_a)^2); it ignores the correlation between particles
// that share an ancestor, so it is a lower bound. The observer hears Generation with an empty
// population.
Result<CompareResult> Compare(const CompareRequest& request, FitObserver& observer,
                              const std::atomic<bool>& stop);

// The request of one account as a fit of it would be made.
FitRequest FitOfAccount(const CompareRequest& request, std::size_t account);

}  // namespace quillane::fit
