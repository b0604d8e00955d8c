#pragma once

#include "model/constants.h"
#include "model/sizes.h"

namespace quillane::kernel {

// The kernel's layout is compiled for the standard design's sizes: its behaviour counts and its
// feature blocks. loss, exponent, fade and shuffle_passes are read at run time, so any value of
// theirs runs on it.
inline constexpr int GroupFeatureCount = StandardSizes::group_features;
inline constexpr int ValenceFeatureCount = StandardSizes::valence_features;
inline constexpr int GroupNoiseFirst = StandardSizes::GroupNoiseFirst();
inline constexpr int GroupNoiseLast = StandardSizes::GroupNoiseLast();
inline constexpr int ValenceFirst = StandardSizes::ValenceFirst();
inline constexpr int ValenceNoiseFirst = StandardSizes::ValenceNoiseFirst();
inline constexpr int ValenceNoiseLast = StandardSizes::ValenceNoiseLast();

// True when the design has the kernel's sizes: the standard counts of behaviours per category
// and the standard feature blocks.
constexpr bool HasKernelSizes(const ModelParameters& design) {
  for (Category c = 1; c <= 4; ++c)
    if (design.Presented(c) != StandardDesign.Presented(c)) return false;
  return HasStandardSizes(design);
}

}  // namespace quillane::kernel
