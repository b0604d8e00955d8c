#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/model_state.h"
#include "model/random_source.h"

namespace quillane {

// [recalled group code][valence code], codes 1 and 2.
using RecallCounts = std::array<std::array<std::int32_t, 3>, 3>;

// Probe k into buffers.valenceProbes: 0 in the group half, the valence half of stimulus k.
void MakeValenceProbes(const ModelState& m, MeasureBuffers& buffers);
// For each probe in turn: its similarities, its activations, its echo over the group features,
// into row k of buffers.recallEcho.
void ValenceEchoes(const ModelState& m, MeasureBuffers& buffers);
// Correlation of an echo row with the pattern of group g.
double RecallCorrelation(const ModelState& m, std::span<const double> row, int g);

// True when group B's pattern is the negation of group A's, as DefaultValues always leaves them.
bool GroupPatternsMirrored(const ModelState& m);

// The group whose pattern the row correlates with more; a tie (or a correlation that is not a
// number) is broken by one real draw: below 0.5 group A, else group B. When the patterns mirror
// each other, every step of B's correlation is the exact negation of A's (or both are zero), so
// B's is not computed again: the comparisons come out the same.
// `mirrored` is GroupPatternsMirrored(m), found once for all the rows of a tally.
template <RandomStream R>
int RecalledGroup(const ModelState& m, std::span<const double> row, bool mirrored, R& rng) {
  const double rA = RecallCorrelation(m, row, GroupA);
  const double rB = mirrored ? -rA : RecallCorrelation(m, row, GroupB);
  if (rA > rB) return GroupA;
  if (rA < rB) return GroupB;
  return RandomBelow(rng, Half) ? GroupA : GroupB;
}
template <RandomStream R>
int RecalledGroup(const ModelState& m, std::span<const double> row, R& rng) {
  return RecalledGroup(m, row, GroupPatternsMirrored(m), rng);
}

}  // namespace quillane
