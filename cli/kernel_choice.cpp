/*
 * Reads the value of QUILLANE_KERNEL into a KernelChoice by comparing it, case and all, with
 * "plain" and the instruction sets on offer, and applies the choice to the process.
 */
#include "cli/kernel_choice.h"

#include <string_view>

#include "base/shown_text.h"
#include "quillane/kernel.h"

namespace quillane {

Result<KernelChoice> ReadKernelChoice(const char* value) {
  const std::string_view text = value ? value : "";
  if (text.empty()) return KernelChoice{};
  if (text == "plain") return KernelChoice{.lockstep = false, .target = 0};
  // Grows as the loop rejects names, so it lists every choice once the error needs it.
  std::string names = "plain";
  for (const InstructionSet& set : KernelInstructionSets()) {
    if (text == set.name) return KernelChoice{.lockstep = true, .target = set.id};
    names += ", " + set.name;
  }
  return UsageError(std::string(KernelVariable) + " must be one of " + names + ", not '" +
                    ShownText(text) + "'");
}

void ApplyKernelChoice(const KernelChoice& choice) {
  // Both the default and "plain" have target 0 and leave the instruction set alone.
  if (choice.target != 0) UseKernelInstructionSet(choice.target);
}

}  // namespace quillane
