/*
 * Prepares the memory that runs of a design with run-time sizes work from: tables of activations
 * looked up by small feature counts, and buffers holding one value per stimulus and lane. Reserve
 * makes room for the largest design, so that a later Build for a smaller one refills the tables
 * within the capacity they have.
 */
#include "kernel/sized_lanes.h"

#include <algorithm>

#include "model/activation.h"

namespace quillane::kernel {

namespace {

// 16, 32 or 64, so that AVX-512 looks a row up in registers.
int RecallRowLength(int valenceHalf) {
  // A row holds the counts 0 to valenceHalf, one more than valenceHalf: 15 fits in 16 entries, but
  // 16 needs 17 and so takes 32.
  return valenceHalf < 16 ? 16 : valenceHalf < 32 ? 32 : 64;
}

}  // namespace

void SizedTables::Build(const DesignSizes& s, int exponent) {
  if (s.features == features_ && s.groupFeatures == groupFeatures_ && s.groupHalf == groupHalf_ &&
      exponent == exponent_)
    return;
  features_ = s.features;
  groupFeatures_ = s.groupFeatures;
  groupHalf_ = s.groupHalf;
  exponent_ = exponent;
  const int others = s.features - s.groupFeatures;
  evaluationRow = others + 1;
  evaluation.assign(static_cast<std::size_t>((s.groupFeatures + 1) * evaluationRow), 0.0);
  for (int g = 0; g <= s.groupFeatures; ++g)
    for (int n = 0; n <= others; ++n)
      evaluation[static_cast<std::size_t>(g * evaluationRow + n)] =
          Power(SimilarityRatio(g, s.groupFeatures + n), exponent);
  recallRow = RecallRowLength(s.valenceHalf);
  recallGroupStride = (s.valenceHalf + 1) * recallRow;
  // Zeroing first matters because the loop stops at d = p and leaves the rest of each row
  // untouched.
  recall.assign(static_cast<std::size_t>((s.groupHalf + 1) * recallGroupStride), 0.0);
  for (int c = 0; c <= s.groupHalf; ++c)
    for (int p = 0; p <= s.valenceHalf; ++p)
      for (int d = 0; d <= p; ++d)
        recall[static_cast<std::size_t>(c * recallGroupStride + p * recallRow + d)] =
            Power(SimilarityRatio(p - 2 * d, s.valenceHalf + c), exponent);
}

void SizedTables::Reserve(const DesignSizes& s) {
  // A design with fewer group features can have more others, so the row is bounded by all
  // features, not by this design's difference.
  evaluation.reserve(static_cast<std::size_t>((s.groupFeatures + 1) * (s.features + 1)));
  recall.reserve(static_cast<std::size_t>((s.groupHalf + 1) * (s.valenceHalf + 1) *
                                          RecallRowLength(s.valenceHalf)));
}

void SizedLanes::Reserve(const ModelParameters& largest) {
  // Comes before the early return, since a design with no more stimuli can still need larger
  // tables.
  tables.Reserve(DesignSizes(largest));
  const auto n = static_cast<std::size_t>(largest.StimulusCount());
  if (n <= orderStride) return;
  orderStride = n;
  order.assign(Lanes * n, 0);
  for (auto* lanes : {&groupB, &undesirable, &negative, &kept, &row, &weightLow, &weightHigh})
    lanes->assign(Lanes * n, 0);
  // Probes in blocks of up to three vectors of up to sixteen lanes.
  probes.assign((n + 3 * Lanes - 1) / (3 * Lanes) * (3 * Lanes) + 3 * Lanes, 0);
  valenceKept.assign(n, 0);
  for (auto* pointers : {&traceRow, &traceWeightLow, &traceWeightHigh})
    pointers->assign(n, nullptr);
}

}  // namespace quillane::kernel
