#pragma once

#include <cstdint>

#include "model/constants.h"

namespace quillane::kernel {

// The largest designs the kernel runs with its sizes read at run time: every feature of a trace
// in one 64-bit word, and every count the model allows.
inline constexpr int MaxKernelFeatures = 64;

// Bits 0 .. n-1 set, for 0 <= n <= 64.
constexpr std::uint64_t LowMask(int n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// A design's sizes as the kernel's run-time layout uses them: bit f - 1 of a word stands for
// feature f, as in a packed run.
struct DesignSizes {
  explicit DesignSizes(const ModelParameters& d = {})
      : stimuli(d.StimulusCount()),
        features(d.FeatureCount()),
        groupFeatures(d.group_features),
        groupNoise(d.group_noise),
        valenceFeatures(d.valence_features),
        valenceNoise(d.valence_noise),
        groupHalf(d.group_features + d.group_noise),
        valenceHalf(d.valence_features + d.valence_noise),
        allFeatures(LowMask(features)),
        groupBits(LowMask(groupFeatures)),
        groupHalfBits(LowMask(groupHalf)),
        valenceHalfBits(allFeatures & ~groupHalfBits),
        valencePatternBits(LowMask(valenceFeatures)) {}

  int stimuli, features;
  int groupFeatures, groupNoise, valenceFeatures, valenceNoise;
  int groupHalf, valenceHalf;  // features of each half: pattern and noise
  std::uint64_t allFeatures, groupBits, groupHalfBits, valenceHalfBits;
  std::uint64_t valencePatternBits;  // a valence pattern's own bits, from bit 0

  int ValenceShift() const { return groupHalf; }  // bit of the first valence-pattern feature
  int ValenceNoiseShift() const { return groupHalf + valenceFeatures; }
};

}  // namespace quillane::kernel
