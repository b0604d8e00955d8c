#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "fit/model_choice.h"

namespace quillane::fit {

// Could the design tell the accounts apart: data sets simulated from each account, its
// parameters drawn from its prior, each compared as a researcher's data would be.
struct CompareRecoveryRequest {
  std::vector<ComparedAccount> accounts{};
  std::uint64_t participants = 40;
  int repeats = 20;  // data sets simulated from each account
  std::uint64_t seed = 0;
  int threads = 0;
  int particles = DefaultParticles;
  std::uint64_t maxSimulations = DefaultMaxSimulations;
};

struct CompareRecoveryResult {
  // chosen[t * accounts + c]: the data sets of account t on which account c was the most
  // probable (the first of those that tie).
  std::vector<int> chosen;
  // Per account, the mean posterior probability of the account that made the data.
  std::vector<double> truthProbability;
};

// Runs every comparison; `observer` hears of each one's generations.
Result<CompareRecoveryResult> RecoverAccounts(const CompareRecoveryRequest& request,
                                              FitObserver& observer, const std::atomic<bool>& stop);

// What `quillane-sim recover --compare` prints: the confusion matrix (rows: the account that made
// the data; columns: the account chosen) and the mean probability of the true account.
std::string CompareRecoveryTable(const CompareRecoveryRequest& request,
                                 const CompareRecoveryResult& result);

}  // namespace quillane::fit
