#pragma once

#include "model/model_state.h"

namespace quillane {

// Probe g (1 = A, 2 = B) into buffers.groupProbes: the group's pattern in the group features, 0
// elsewhere.
void MakeGroupProbes(const ModelState& m, MeasureBuffers& buffers);
// Similarities of both probes, then their activations, then both echoes over the valence
// features, into buffers.evaluationEcho.
void GroupEchoes(const ModelState& m, MeasureBuffers& buffers);
// Correlation of group g's echo with the desirable pattern.
double EvaluationCorrelation(const ModelState& m, const MeasureBuffers& buffers, int g);

// The largest double below 1: correlations are held inside +-(1 - 2^-53) before the transform,
// so an echo lying exactly on the pattern gives a finite z of about +-18.715.
inline constexpr double CorrelationLimit = 1.0 - 0x1.0p-53;
// Fisher's transform 0.5 * ln((1 + r) / (1 - r)).
double FisherZ(double r);

}  // namespace quillane
