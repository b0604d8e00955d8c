#pragma once

#include "accounts/account_runner.h"

namespace quillane {

// The regression account: each behaviour is registered with probability `registration`, one draw
// per behaviour, category by category. Each group's share of desirable behaviours is estimated
// from its registered ones with prior_weight behaviours' worth of even odds added (half of them
// desirable), and its share of all behaviours likewise; a group is evaluated by its estimate as
// a mean valence (2 p - 1, from -1 to 1) in a z score (FisherZ). In cued recall a registered
// behaviour goes to its own group; one that was not is attributed by a draw from the estimates,
// to A with the probability that a behaviour of its valence came from A. No cell is registered
// more often than another; the account keeps no traces and reads no features.
class RegressionRunner final : public AccountRunner {
 public:
  void Run(const ModelParameters& design, std::uint64_t firstSeed, std::span<Outcome> out,
           const OutcomeLogs* logs) override;
  bool FastPath(const ModelParameters&) const override { return true; }
};

// The outcome of the participant with that seed.
Outcome RegressionRun(const ModelParameters& design, std::uint64_t seed);

}  // namespace quillane
