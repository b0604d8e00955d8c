#pragma once

#include <array>

#include "model/echo.h"
#include "model/model_state.h"

namespace quillane {

// Probe g (1 = A, 2 = B): the group's pattern in features 1-6, 0 elsewhere.
using GroupProbes = std::array<FeatureVector, 3>;
// Echo of probe g over the valence features 13-19, element j-1 for feature 12 + j.
using EvaluationEcho = std::array<std::array<double, ValenceFeatureCount>, 3>;

void MakeGroupProbes(const ModelState& m, GroupProbes& probes);
// Similarities of both probes, then their activations, then both echoes.
void GroupEchoes(const ModelState& m, const GroupProbes& probes, EvaluationEcho& echo);
// Correlation of group g's echo with the desirable pattern.
double EvaluationCorrelation(const ModelState& m, const EvaluationEcho& echo, int g);

// The largest double below 1: correlations are held inside +-(1 - 2^-53) before the transform,
// so an echo lying exactly on the pattern gives a finite z of about +-18.715.
inline constexpr double CorrelationLimit = 1.0 - 0x1.0p-53;
// Fisher's transform 0.5 * ln((1 + r) / (1 - r)).
double FisherZ(double r);

}  // namespace quillane
