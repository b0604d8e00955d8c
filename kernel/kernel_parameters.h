#pragma once

#include "model/constants.h"

namespace quillane::kernel {

// The parameters a lockstep run may vary. The sizes stay those of the default design: 18, 8, 9
// and 4 behaviours, feature blocks of 6, 6, 7 and 7.
struct KernelParameters {
  double loss = LossProbability;      // a stored feature is lost when the real draw is below it
  int exponent = 3;                   // activation = similarity ^ exponent, products left to right
  int fade = FadeThreshold;           // a trace is faded when it lost more features than this
  int shufflePasses = ShufflePasses;  // passes of exchanges over the presentation order
};

inline constexpr int MaxExponent = 15;
inline constexpr int MaxShufflePasses = 100;

// Throws std::invalid_argument naming the first parameter outside its range: loss 0..1, exponent
// odd 1..15, fade 0..26, shufflePasses 0..100. The exponent must be odd because the lockstep
// measures rely on a trace that opposes a probe getting exactly the negated activation.
void CheckParameters(const KernelParameters& parameters);

}  // namespace quillane::kernel
