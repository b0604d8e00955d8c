#pragma once

#include <optional>

#include "accounts/account_runner.h"
#include "kernel/lockstep_kernel.h"
#include "model/model_state.h"

namespace quillane {

// The exemplar account: the run of run/experiment.h is its reference path, the lockstep kernel
// its fast path, taken for every design whose features fit the kernel unless logs are kept. Both
// give the same outcomes to the bit.
//
// It runs the distinctive account too: the same memory, in which every feature of a trace of the
// rarest kind (model/trace_loss.h) is lost with probability loss x (1 - distinctiveness). Its runs
// take the same draws in the same order, so at distinctiveness 0 they are the exemplar's to the
// bit. Both paths run both accounts.
class ExemplarRunner final : public AccountRunner {
 public:
  explicit ExemplarRunner(const RunnerNeeds& needs);
  void Run(const ModelParameters& design, std::uint64_t firstSeed, std::span<Outcome> out,
           const OutcomeLogs* logs) override;
  bool FastPath(const ModelParameters& design) const override;

 private:
  bool TakesKernel(const ModelParameters& design) const;
  void PlainRuns(const ModelParameters& design, std::uint64_t firstSeed, std::span<Outcome> out,
                 const OutcomeLogs* logs);

  bool fastPath_;
  ModelState model_;
  std::optional<kernel::LockstepKernel> kernel_;
};

}  // namespace quillane
