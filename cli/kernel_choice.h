#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"

namespace quillane {

// Which path a batch's runs take, as the environment variable QUILLANE_KERNEL asks: unset or
// empty, the lockstep kernel on the best instruction set the processor runs; "plain", the plain
// single-run path for every run; or the name of one of the kernel's instruction sets this
// processor runs (AVX3_DL, AVX3, AVX2, SCALAR, ...). Every choice gives the same results.
struct KernelChoice {
  bool lockstep = true;
  std::int64_t target = 0;  // 0: the best
};

inline constexpr const char* KernelVariable = "QUILLANE_KERNEL";

// A usage error names the value and the choices.
Result<KernelChoice> ReadKernelChoice(const char* value);

// Makes every kernel of this process use the chosen instruction set.
void ApplyKernelChoice(const KernelChoice& choice);

}  // namespace quillane
