#pragma once

#include <optional>

#include "accounts/account_runner.h"
#include "kernel/lockstep_kernel.h"
#include "model/model_state.h"

namespace quillane {

// The exemplar account: the run of run/experiment.h is its reference path, the lockstep kernel
// its fast path, taken for every design whose features fit the kernel unless logs are kept. Both
// give the same outcomes to the bit.
class ExemplarRunner final : public AccountRunner {
 public:
  explicit ExemplarRunner(const RunnerNeeds& needs);
  void Run(const ModelParameters& design, std::uint64_t firstSeed, std::span<Outcome> out,
           const OutcomeLogs* logs) override;
  bool FastPath(const ModelParameters& design) const override;

 private:
  void PlainRuns(const ModelParameters& design, std::uint64_t firstSeed, std::span<Outcome> out,
                 const OutcomeLogs* logs);

  bool fastPath_;
  ModelState model_;
  std::optional<kernel::LockstepKernel> kernel_;
};

}  // namespace quillane
