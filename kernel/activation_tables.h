#pragma once

#include <array>

#include "kernel/kernel_design.h"

namespace quillane::kernel {

// Every activation the two measures can meet, computed as the plain measures compute them: the
// similarity S / N as one quotient, then its power. The exponent is odd, so a trace that opposes
// the probe gets exactly the negated activation, and the tables hold S >= 0 (evaluation) or the
// S of every count of disagreeing features (recall).
struct ActivationTables {
  static constexpr int GroupHalf = GroupNoiseLast;                         // features 1-12
  static constexpr int ValenceHalf = FeatureCount - GroupHalf;             // features 13-26
  static constexpr int OtherThanGroup = FeatureCount - GroupFeatureCount;  // features 7-26
  static constexpr int RecallRowLength = 16;  // 0..14 disagreements, padded to whole vectors
  // Distance between the rows of successive counts of kept group-half features.
  static constexpr int RecallGroupStride = (ValenceHalf + 1) * RecallRowLength;

  static constexpr int EvaluationRowLength = 32;  // n = 0..20, padded for a shift

  // A group probe against a trace that kept g of the 6 group features and n of features 7-26:
  // S = g, N = 6 + n. Index [g][n].
  std::array<std::array<double, EvaluationRowLength>, GroupFeatureCount + 1> evaluation;
  // A valence probe against a trace that kept c of the group half and p of the valence half, d of
  // which disagree with the probe: S = p - 2d, N = 14 + c. Index [c][p][d]; 0 where d > p.
  alignas(64) std::array<std::array<std::array<double, RecallRowLength>, ValenceHalf + 1>,
                         GroupHalf + 1> recall;

  explicit ActivationTables(int exponent);
};

}  // namespace quillane::kernel
