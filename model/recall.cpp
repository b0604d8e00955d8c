/*
 * Recalls groups from valence alone: probes with a zeroed group half are matched against memory,
 * and the echo each brings back over the group features can be correlated with a group's pattern.
 * ValenceEchoes reads the probes that MakeValenceProbes leaves in the shared buffers, so
 * MakeValenceProbes must run first for the same stimuli.
 */
#include "model/recall.h"

#include <algorithm>

#include "model/echo.h"
#include "model/sizes.h"

namespace quillane {

void MakeValenceProbes(const ModelState& m, MeasureBuffers& b) {
  WithSizes(m.Parameters(), [&](const auto& d) {
    for (int k = 1; k <= d.StimulusCount(); ++k) {
      std::int8_t* probe = b.valenceProbes[k].data();
      const std::int8_t* stimulus = m.Stimuli[k].data();
      for (int f = 0; f < d.ValenceFirst(); ++f) probe[f] = 0;
      for (int f = d.ValenceFirst(); f <= d.ValenceNoiseLast(); ++f) probe[f] = stimulus[f];
    }
  });
}

void ValenceEchoes(const ModelState& m, MeasureBuffers& b) {
  const ModelParameters& d = m.Parameters();
  const int n = d.StimulusCount();
  b.columns.Fill(m.Memory, n);
  b.coverage.Reset();
  b.rows.Fill(m.Memory, n, d.GroupFirst(), d.GroupLast());
  // One row serves as scratch for all probes; each pass overwrites it once its echo is stored.
  const auto activations = b.valenceActivations[1];
  for (int k = 1; k <= n; ++k) {
    ActivationsOf(b.columns, b.valenceProbes[k], b.coverage, b.table, n, activations);
    b.rows.Echo(activations, b.recallEcho[k]);
  }
}

bool GroupPatternsMirrored(const ModelState& m) {
  return WithSizes(m.Parameters(), [&](const auto& d) {
    const std::int8_t* a = m.GroupPattern[GroupA].data();
    const std::int8_t* b = m.GroupPattern[GroupB].data();
    bool mirrored = true;
    for (int f = 1; f <= d.group_features; ++f) mirrored &= b[f] == -a[f];
    return mirrored;
  });
}

double RecallCorrelation(const ModelState& m, std::span<const double> row, int g) {
  // Patterns are numbered from 1, so slot 0 is skipped before the correlation.
  return PatternCorrelation(row, m.GroupPattern[g].subspan(1));
}

}  // namespace quillane
