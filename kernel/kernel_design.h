#pragma once

#include "kernel/design_sizes.h"
#include "model/constants.h"
#include "model/sizes.h"

namespace quillane::kernel {

// The kernel has two layouts. One is compiled for the standard design's sizes: its behaviour
// counts and its feature blocks, which most batches and the window run. The other reads the sizes
// at run time and takes any design whose features fit a word (FitsKernel). loss, exponent, fade
// and shuffle_passes are read at run time by both.
inline constexpr int GroupFeatureCount = StandardSizes::group_features;
inline constexpr int ValenceFeatureCount = StandardSizes::valence_features;
inline constexpr int GroupNoiseFirst = StandardSizes::GroupNoiseFirst();
inline constexpr int GroupNoiseLast = StandardSizes::GroupNoiseLast();
inline constexpr int ValenceFirst = StandardSizes::ValenceFirst();
inline constexpr int ValenceNoiseFirst = StandardSizes::ValenceNoiseFirst();
inline constexpr int ValenceNoiseLast = StandardSizes::ValenceNoiseLast();

// True when the design has the compiled layout's sizes: the standard counts of behaviours per
// category and the standard feature blocks.
constexpr bool HasKernelSizes(const ModelParameters& design) {
  for (Category c = 1; c <= 4; ++c)
    if (design.Presented(c) != StandardDesign.Presented(c)) return false;
  return HasStandardSizes(design);
}

// True when the kernel runs the design (of any counts): its features fit one word per trace.
constexpr bool FitsKernel(const ModelParameters& design) {
  return design.FeatureCount() <= MaxKernelFeatures;
}

}  // namespace quillane::kernel
