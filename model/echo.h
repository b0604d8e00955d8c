#pragma once

#include <cstdint>
#include <span>

#include "model/activation.h"
#include "model/model_state.h"

namespace quillane {

// The plain computations of retrieval, feature by feature and trace by trace as they are
// defined. The measures compute with the faster layout of trace_layout.h, held equal to these
// bit for bit by the tests.

// S / N over all features: S sums probe x trace, N counts features non-zero on either side.
double Similarity(const ModelState& m, std::span<const std::int8_t> probe, int k);
// The similarity to the design's exponent.
double Activation(const ModelState& m, std::span<const std::int8_t> probe, int k);
// Similarities of the probe with all traces, then their activations, trace by trace, into
// activations[1..n].
void ActivationsOf(const ModelState& m, std::span<const std::int8_t> probe,
                   std::span<double> activations);
// echo[f - first] = sum over traces k = 1..n, in order, of Memory[k][f] * activations[k].
void EchoContent(const ModelState& m, std::span<const double> activations, int first, int last,
                 std::span<double> echo);
// Pearson correlation of the values with the pattern, 0 when either centred sum of squares is
// not positive.
double PatternCorrelation(std::span<const double> values, std::span<const std::int8_t> pattern);

}  // namespace quillane
