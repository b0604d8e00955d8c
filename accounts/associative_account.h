#pragma once

#include <vector>

#include "accounts/account_runner.h"
#include "model/model_state.h"

namespace quillane {

// The associative account: the participant sees the exemplar's behaviours (the same feature
// vectors in the same presentation order, from the same draws) in exposure_passes passes, the
// first in the presentation order, each further one in a fresh shuffle. After each behaviour two
// linear associators, each with a constant input beside the features, take a delta-rule step of
// learning_rate times the error over the squared length of the input (the normalised LMS rule):
// one from the group half of the behaviour to its valence, one from its valence half to its group.
// Every feature of a pattern has the same target up to its sign and starts from no association,
// so all of a pattern's output units keep the same weights up to sign: one unit stands for them.
//
// Evaluation of a group: the valence its pattern cues, read as the output's agreement with the
// desirable pattern (-1 to 1), as a z score (FisherZ). Cued recall: each behaviour's valence half
// cues a group output r (its agreement with A's pattern); it is attributed to A with probability
// (1 + r) / 2, held to 0..1, by one real draw: an association's strength, not only its sign,
// decides how often a behaviour goes to a group.
class AssociativeRunner final : public AccountRunner {
 public:
  explicit AssociativeRunner(const RunnerNeeds& needs);
  void Run(const ModelParameters& design, std::uint64_t firstSeed, std::span<Outcome> out,
           const OutcomeLogs* logs) override;
  bool FastPath(const ModelParameters&) const override { return true; }

 private:
  Outcome RunOne(std::uint64_t seed);

  ModelState model_;
  std::vector<int> order_;
  std::vector<double> toValence_, toGroup_;
};

}  // namespace quillane
