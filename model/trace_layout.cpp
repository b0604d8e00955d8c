#include "model/trace_layout.h"

#include <algorithm>
#include <limits>

namespace quillane {
namespace {

// Activation of every similarity S / N that can occur (|S| <= N <= 26), computed as Activation
// computes it, at index (S + 26) * 32 + N: a shift instead of a multiplication. N = 0 (a probe
// and a trace with no feature at all) gives 0 / 0, not a number.
constexpr int RowLength = 32;
using ActivationTable = std::array<double, (2 * FeatureCount + 1) * RowLength>;

constexpr ActivationTable MakeActivationTable() {
  ActivationTable table{};
  table[FeatureCount * RowLength] = std::numeric_limits<double>::quiet_NaN();
  for (int s = -FeatureCount; s <= FeatureCount; ++s)
    for (int n = std::max(1, s < 0 ? -s : s); n <= FeatureCount; ++n)
      table[(s + FeatureCount) * RowLength + n] = Cube(SimilarityRatio(s, n));
  return table;
}

constexpr ActivationTable Activations = MakeActivationTable();

}  // namespace

TraceColumns::TraceColumns(const ModelState& m) : value{} {
  for (int k = 1; k <= StimulusCount; ++k)
    for (int f = 1; f <= FeatureCount; ++f) value[f][k - 1] = m.Memory[k][f];
  for (int f = 1; f <= FeatureCount; ++f)
    for (int k = 0; k < Width; ++k) {
      negated[f][k] = static_cast<std::int8_t>(-value[f][k]);
      present[f][k] = value[f][k] != 0;
    }
}

void ProbeCoverage::Update(const TraceColumns& columns, const FeatureVector& probe) {
  std::int8_t changed = 0;  // an or over all features, which compiles to a few vector steps
  for (int f = 1; f <= FeatureCount; ++f)
    changed = static_cast<std::int8_t>(changed | ((probe[f] == 0) ^ leftOut[f]));
  if (changed == 0) return;
  for (int f = 1; f <= FeatureCount; ++f) leftOut[f] = probe[f] == 0;
  n = {};
  probeFeatures = 0;
  for (int f = 1; f <= FeatureCount; ++f) {
    if (probe[f] != 0) {
      ++probeFeatures;
      continue;
    }
    const TraceColumns::Column& present = columns.present[f];
    for (int k = 0; k < TraceColumns::Width; ++k)
      n[k] = static_cast<std::int8_t>(n[k] + present[k]);
  }
}

// S is summed a feature at a time over all traces side by side: where the probe holds a feature,
// the trace's value or its negation, chosen by address rather than by a branch, as the signs of a
// probe are random. N is the probe's own features and the coverage of the rest.
void ActivationsOf(const TraceColumns& columns, const FeatureVector& probe, ProbeCoverage& coverage,
                   TraceValues& activations) {
  constexpr int Width = TraceColumns::Width;
  coverage.Update(columns, probe);
  TraceColumns::Column s{};
  for (int f = 1; f <= FeatureCount; ++f) {
    if (probe[f] == 0) continue;
    const TraceColumns::Column& term = probe[f] > 0 ? columns.value[f] : columns.negated[f];
    for (int k = 0; k < Width; ++k) s[k] = static_cast<std::int8_t>(s[k] + term[k]);
  }
  std::array<std::int16_t, Width> index;
  for (int k = 0; k < Width; ++k)
    index[k] = static_cast<std::int16_t>((s[k] + FeatureCount) * RowLength + coverage.n[k] +
                                         coverage.probeFeatures);
  for (int k = 1; k <= StimulusCount; ++k) activations[k] = Activations[index[k - 1]];
}

void ActivationsOf(const TraceColumns& columns, const FeatureVector& probe,
                   TraceValues& activations) {
  ProbeCoverage coverage;
  ActivationsOf(columns, probe, coverage, activations);
}

}  // namespace quillane
