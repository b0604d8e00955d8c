#include "cli/kernel_choice.h"

#include <string_view>

#include "base/shown_text.h"
#include "kernel/lockstep_kernel.h"

namespace quillane {

KernelChoice ReadKernelChoice(const char* value) {
  const std::string_view text = value ? value : "";
  if (text.empty()) return {};
  if (text == "plain") return {.lockstep = false, .target = 0, .error = {}};
  std::string names = "plain";
  for (const kernel::KernelTarget& target : kernel::AvailableKernelTargets()) {
    if (text == target.name) return {.lockstep = true, .target = target.id, .error = {}};
    names += ", " + target.name;
  }
  return {.lockstep = true,
          .target = 0,
          .error = std::string(KernelVariable) + " must be one of " + names + ", not '" +
                   ShownText(text) + "'"};
}

void ApplyKernelChoice(const KernelChoice& choice) {
  if (choice.target != 0) kernel::UseKernelTarget(choice.target);
}

}  // namespace quillane
