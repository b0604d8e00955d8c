#pragma once

#include <array>
#include <cstdint>

#include "model/echo.h"
#include "model/model_state.h"
#include "model/random_source.h"

namespace quillane {

// Probe k: 0 in the group half, the valence half of stimulus k.
using ValenceProbes = std::array<FeatureVector, StimulusCount + 1>;
// Row k: the echo of probe k over the group features 1-6.
using RecallEchoRow = std::array<double, GroupFeatureCount>;
using RecallEcho = std::array<RecallEchoRow, StimulusCount + 1>;
// [recalled group code][valence code], codes 1 and 2.
using RecallCounts = std::array<std::array<std::int32_t, 3>, 3>;

void MakeValenceProbes(const ModelState& m, ValenceProbes& probes);
// For each probe in turn: its similarities, its activations, its echo row.
void ValenceEchoes(const ModelState& m, const ValenceProbes& probes, RecallEcho& echo);
// Correlation of an echo row with the pattern of group g.
double RecallCorrelation(const ModelState& m, const RecallEchoRow& row, int g);

// True when group B's pattern is the negation of group A's, as DefaultValues always leaves them.
bool GroupPatternsMirrored(const ModelState& m);

// The group whose pattern the row correlates with more; a tie (or a correlation that is not a
// number) is broken by one real draw: below 0.5 group A, else group B. When the patterns mirror
// each other, every step of B's correlation is the exact negation of A's (or both are zero), so
// B's is not computed again: the comparisons come out the same.
template <RandomStream R>
int RecalledGroup(const ModelState& m, const RecallEchoRow& row, R& rng) {
  const double rA = RecallCorrelation(m, row, GroupA);
  const double rB = GroupPatternsMirrored(m) ? -rA : RecallCorrelation(m, row, GroupB);
  if (rA > rB) return GroupA;
  if (rA < rB) return GroupB;
  return RandomBelow(rng, 0.5) ? GroupA : GroupB;
}

}  // namespace quillane
