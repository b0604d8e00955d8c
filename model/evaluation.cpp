#include "model/evaluation.h"

#include <algorithm>
#include <cmath>

namespace quillane {

void MakeGroupProbes(const ModelState& m, GroupProbes& probes) {
  for (int g = 1; g <= 2; ++g) {
    probes[g] = FeatureVector{};
    for (int f = GroupFirst; f <= GroupLast; ++f) probes[g][f] = m.GroupPattern[g][f];
  }
}

void GroupEchoes(const ModelState& m, const GroupProbes& probes, EvaluationEcho& echo) {
  std::array<TraceValues, 3> activations{};
  for (int g = 1; g <= 2; ++g)
    for (int k = 1; k <= StimulusCount; ++k) activations[g][k] = Similarity(m, probes[g], k);
  for (int g = 1; g <= 2; ++g)
    for (int k = 1; k <= StimulusCount; ++k) {
      const double s = activations[g][k];
      activations[g][k] = (s * s) * s;
    }
  for (int g = 1; g <= 2; ++g) EchoContent(m, activations[g], ValenceFirst, ValenceLast, echo[g]);
}

double EvaluationCorrelation(const ModelState& m, const EvaluationEcho& echo, int g) {
  return PatternCorrelation(echo[g],
                            std::span(m.ValencePattern[Desirable]).subspan(1, ValenceFeatureCount));
}

double FisherZ(double r) {
  const double held = std::clamp(r, -CorrelationLimit, CorrelationLimit);
  const double q = (1 + held) / (1 - held);
  return 0.5 * std::log(q);
}

}  // namespace quillane
