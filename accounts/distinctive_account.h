#pragma once

#include "accounts/account_runner.h"
#include "model/model_state.h"

namespace quillane {

// The category (1 to 4) of the rarest kind of behaviour the design presents: the one with the
// fewest behaviours among those presented at all; 0 when two of them tie for fewest.
int RarestCategory(const ModelParameters& design);

// The distinctive account: the exemplar memory, in which every feature of a trace of the rarest
// kind is lost with probability loss x (1 - distinctiveness). It takes the exemplar's draws in the
// exemplar's order, so at distinctiveness 0 it gives the exemplar's outcomes to the bit. It has
// one path, plain C++, which a fit may run.
class DistinctiveRunner final : public AccountRunner {
 public:
  explicit DistinctiveRunner(const RunnerNeeds& needs);
  void Run(const ModelParameters& design, std::uint64_t firstSeed, std::span<Outcome> out,
           const OutcomeLogs* logs) override;
  bool FastPath(const ModelParameters&) const override { return true; }

 private:
  ModelState model_;
};

}  // namespace quillane
