/*
 * Checks the fields one after another and throws at the first that fails, so a caller learns of
 * one bad value at a time.
 */
#include "kernel/kernel_parameters.h"

#include <stdexcept>

namespace quillane::kernel {

void CheckParameters(const KernelParameters& p) {
  // Written as a negation because NaN fails both comparisons and is thus rejected too.
  if (!(p.loss >= 0 && p.loss <= 1)) throw std::invalid_argument("loss must lie in 0..1");
  if (p.exponent < 1 || p.exponent > MaxExponent || p.exponent % 2 == 0)
    throw std::invalid_argument("exponent must be odd, 1..15");
  if (p.fade < 0 || p.fade > FeatureCount) throw std::invalid_argument("fade must lie in 0..26");
  if (p.shufflePasses < 0 || p.shufflePasses > MaxShufflePasses)
    throw std::invalid_argument("shufflePasses must lie in 0..100");
}

}  // namespace quillane::kernel
