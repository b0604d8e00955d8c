#include "cli/kernel_choice.h"

#include <string_view>

#include "base/shown_text.h"
#include "kernel/lockstep_kernel.h"

namespace quillane {

Result<KernelChoice> ReadKernelChoice(const char* value) {
  const std::string_view text = value ? value : "";
  if (text.empty()) return KernelChoice{};
  if (text == "plain") return KernelChoice{.lockstep = false, .target = 0};
  std::string names = "plain";
  for (const kernel::KernelTarget& target : kernel::AvailableKernelTargets()) {
    if (text == target.name) return KernelChoice{.lockstep = true, .target = target.id};
    names += ", " + target.name;
  }
  return UsageError(std::string(KernelVariable) + " must be one of " + names + ", not '" +
                    ShownText(text) + "'");
}

void ApplyKernelChoice(const KernelChoice& choice) {
  if (choice.target != 0) kernel::UseKernelTarget(choice.target);
}

}  // namespace quillane
