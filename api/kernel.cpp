/*
 * Lists the kernel targets available here as pairs of id and name, and passes a chosen id to the
 * kernel.
 */
#include "quillane/kernel.h"

#include "kernel/lockstep_kernel.h"

namespace quillane {

std::vector<InstructionSet> KernelInstructionSets() {
  std::vector<InstructionSet> sets;
  for (const kernel::KernelTarget& target : kernel::AvailableKernelTargets())
    sets.push_back({target.id, target.name});
  return sets;
}

void UseKernelInstructionSet(std::int64_t id) {
  kernel::UseKernelTarget(id);
}

}  // namespace quillane
