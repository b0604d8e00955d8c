#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/model_state.h"

namespace quillane {

// One value per trace 1..39 (element 0 unused).
using TraceValues = std::array<double, StimulusCount + 1>;

// The similarity of S and N, one quotient of two small integers.
constexpr double SimilarityRatio(int s, int n) {
  return static_cast<double>(s) / static_cast<double>(n);
}
// (s * s) * s: keeps the sign and makes weak matches count little.
constexpr double Cube(double s) {
  return (s * s) * s;
}

// S / N over the 26 features: S sums probe x trace, N counts features non-zero on either side.
double Similarity(const ModelState& m, const FeatureVector& probe, int k);
// The cube of the similarity.
double Activation(const ModelState& m, const FeatureVector& probe, int k);
// Similarities of the probe with all traces, then their activations, trace by trace. The measures
// use the faster ActivationsOf of trace_layout.h, which gives the same values.
void ActivationsOf(const ModelState& m, const FeatureVector& probe, TraceValues& activations);
// echo[f - first] = sum over traces k = 1..39, in order, of Memory[k][f] * activations[k].
void EchoContent(const ModelState& m, const TraceValues& activations, int first, int last,
                 std::span<double> echo);
// Pearson correlation of the values with the pattern, 0 when either centred sum of squares is
// not positive.
double PatternCorrelation(std::span<const double> values, std::span<const std::int8_t> pattern);

}  // namespace quillane
