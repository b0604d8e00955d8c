/*
 * Sends each stretch of runs to the lockstep kernel or to the plain seeded run. The constructor
 * builds a kernel only if a design can use it; Run asks again for each design and otherwise falls
 * back to PlainRuns.
 */
#include "accounts/exemplar_account.h"

#include "kernel/kernel_design.h"
#include "run/seeded_run.h"
#include "run/text_log.h"

namespace quillane {

// The plain path's state is made for the largest design; the kernel only when some design
// takes it, with room for the largest of those.
ExemplarRunner::ExemplarRunner(const RunnerNeeds& needs)
    : fastPath_(needs.fastPath && !needs.keepLogs),
      model_(LargestDesign({needs.designs.begin(), needs.designs.end()})) {
  std::vector<ModelParameters> fast;
  for (const ModelParameters& design : needs.designs)
    if (TakesKernel(design)) fast.push_back(design);
  if (fast.empty()) return;
  kernel_.emplace(fast.front());
  kernel_->Reserve(LargestDesign(fast));
}

// True here does not promise the kernel: a distinctive design that does not fit it still counts as
// fast, yet runs through PlainRuns.
bool ExemplarRunner::FastPath(const ModelParameters& design) const {
  return fastPath_ && FastPathTakes(design);
}

bool ExemplarRunner::TakesKernel(const ModelParameters& design) const {
  return fastPath_ && kernel::FitsKernel(design);
}

void ExemplarRunner::Run(const ModelParameters& design, std::uint64_t firstSeed,
                         std::span<Outcome> out, const OutcomeLogs* logs) {
  // The kernel is not handed `logs`, so a caller that passes them must have made the runner with
  // keepLogs, which turns the kernel off.
  if (!kernel_ || !TakesKernel(design)) return PlainRuns(design, firstSeed, out, logs);
  // The parameters stay set between stretches, so consecutive stretches of one design skip this
  // step.
  if (kernel_->Parameters() != design) kernel_->SetParameters(design);
  kernel_->Run(firstSeed, out);
}

void ExemplarRunner::PlainRuns(const ModelParameters& design, std::uint64_t firstSeed,
                               std::span<Outcome> out, const OutcomeLogs* logs) {
  if (model_.Parameters() != design) model_.SetParameters(design);
  if (!logs) {
    NullLog log;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = RunWithSeed(model_, firstSeed + i, log);
    return;
  }
  TextLog log(logs->text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = RunWithSeed(model_, firstSeed + i, log);
    logs->ends.push_back(logs->text.size());
  }
}

}  // namespace quillane
