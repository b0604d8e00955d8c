#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "kernel/kernel_design.h"
#include "model/model_state.h"

namespace quillane::kernel {

// The 39 stimuli and one empty slot, so that the probes of recall fill whole vectors.
inline constexpr int RunSlots = 40;

// The features of one stimulus or trace, bit f - 1 for feature f.
using FeatureBits = std::uint64_t;
inline constexpr FeatureBits AllFeatures = (FeatureBits{1} << FeatureCount) - 1;
inline constexpr FeatureBits GroupFeatureBits = (FeatureBits{1} << GroupFeatureCount) - 1;
inline constexpr FeatureBits GroupHalfBits = (FeatureBits{1} << GroupNoiseLast) - 1;
inline constexpr FeatureBits ValenceHalfBits = AllFeatures & ~GroupHalfBits;
// A valence pattern's 7 features, and the same in a stimulus (features 13-19).
inline constexpr FeatureBits ValencePatternBits = (FeatureBits{1} << ValenceFeatureCount) - 1;
inline constexpr FeatureBits ValenceFeatureBits = ValencePatternBits << (ValenceFirst - 1);
// The 39 stimuli or traces of a run, bit k - 1 for stimulus k.
inline constexpr std::uint64_t AllStimuli = (std::uint64_t{1} << StimulusCount) - 1;

constexpr bool Bit(std::uint64_t bits, int index) {
  return ((bits >> index) & 1) != 0;
}

// One run after forgetting, in bit masks: bit f - 1 stands for feature f, bit k - 1 for stimulus
// k. A stimulus holds only +1 and -1 and a trace is its stimulus with some features lost, so the
// signs of the stimuli and the features each trace kept describe the whole memory.
struct PackedRun {
  FeatureBits groupNegative = 0;    // features of GroupPattern[1] that are -1; group B has the rest
  FeatureBits valenceNegative = 0;  // features of ValencePattern[1] that are -1
  std::uint64_t groupB = 0;         // stimuli of group B
  std::uint64_t undesirable = 0;    // undesirable stimuli
  alignas(64) std::array<FeatureBits, RunSlots> negative{};  // features of stimulus k that are -1
  alignas(64) std::array<FeatureBits, RunSlots> kept{};      // features trace k still holds
  std::array<std::uint64_t, 4> generator{};  // xoshiro256** state; recall's tie draws come from it
};

// The generator state of a seed: four successive SplitMix64 outputs, as RandomSource seeds it.
std::array<std::uint64_t, 4> SeededGenerator(std::uint64_t seed);

// The packed form of a state whose traces are stored and forgotten, with recall's tie draws taken
// from the generator of `tieSeed`. Nothing when the state is not one a packed run can hold:
// a design of other sizes, patterns that do not mirror each other, a stimulus that holds a 0 or
// does not carry the patterns of its category, or a trace that is not its stimulus with features
// lost.
std::optional<PackedRun> Pack(const ModelState& m, std::uint64_t tieSeed);

// The stimuli, memory, patterns and categories a packed run describes, in a state of the design
// (one of the kernel's sizes).
ModelState Unpack(const PackedRun& run, const ModelParameters& design = {});

}  // namespace quillane::kernel
