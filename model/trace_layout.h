#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/echo.h"
#include "model/model_state.h"

namespace quillane {

// Memory laid out feature by feature: column f holds feature f of traces 1..39 at positions
// 0..38, and zeros after them. One probe is compared with all traces at once, a feature at a time,
// in small integers; the same S and N as Similarity counts, so the same activations.
struct TraceColumns {
  static constexpr int Width = 48;  // the traces rounded up to whole vector registers
  using Column = std::array<std::int8_t, Width>;
  std::array<Column, FeatureCount + 1> value;    // +1, -1 or 0
  std::array<Column, FeatureCount + 1> negated;  // -value, added where the probe holds -1
  std::array<Column, FeatureCount + 1> present;  // 1 where the trace holds the feature, else 0

  explicit TraceColumns(const ModelState& m);
};

// What the features a probe leaves out (holds 0 in) add to N, trace by trace, and how many
// features the probe holds: the same for every probe that leaves out the same features, so a
// measure whose probes all leave out the same features counts it once.
struct ProbeCoverage {
  // 1 where the probe counted last holds 0, else 0; 2 everywhere before any count, matching no
  // probe. Index 0 is unused: it keeps its 2.
  std::array<std::int8_t, FeatureCount + 1> leftOut = Unset();
  TraceColumns::Column n{};
  int probeFeatures = 0;

  // Counts anew unless the probe leaves out the same features as the one counted last.
  void Update(const TraceColumns& columns, const FeatureVector& probe);

 private:
  static constexpr std::array<std::int8_t, FeatureCount + 1> Unset() {
    std::array<std::int8_t, FeatureCount + 1> unset{};
    unset.fill(2);
    return unset;
  }
};

// Activation(m, probe, k) for every trace k, for a probe of +1, -1 and 0 only.
void ActivationsOf(const TraceColumns& columns, const FeatureVector& probe, ProbeCoverage& coverage,
                   TraceValues& activations);
void ActivationsOf(const TraceColumns& columns, const FeatureVector& probe,
                   TraceValues& activations);

// Features First..Last of every trace as doubles, trace by trace, for the echo sums.
template <int First, int Last>
struct TraceRows {
  static constexpr int Count = Last - First + 1;
  std::array<std::array<double, Count>, StimulusCount + 1> row;

  explicit TraceRows(const ModelState& m) {
    for (int k = 1; k <= StimulusCount; ++k)
      for (int j = 0; j < Count; ++j) row[k][j] = m.Memory[k][First + j];
  }

  // What EchoContent(m, activations, First, Last, echo) gives: each feature summed over the
  // traces in order. The features are summed side by side, each in its own running sum.
  void Echo(const TraceValues& activations, std::span<double, Count> echo) const {
    std::array<double, Count> sum{};
    // Three traces a step: fewer loop instructions around the additions, in the same order.
#pragma GCC unroll 3
    for (int k = 1; k <= StimulusCount; ++k)
      for (int j = 0; j < Count; ++j) sum[j] += row[k][j] * activations[k];
    for (int j = 0; j < Count; ++j) echo[j] = sum[j];
  }
};

}  // namespace quillane
