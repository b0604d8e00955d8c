#include "model/recall.h"

namespace quillane {

void MakeValenceProbes(const ModelState& m, ValenceProbes& probes) {
  for (int k = 1; k <= StimulusCount; ++k) {
    probes[k] = FeatureVector{};
    for (int f = ValenceFirst; f <= ValenceNoiseLast; ++f) probes[k][f] = m.Stimuli[k][f];
  }
}

void ValenceEchoes(const ModelState& m, const ValenceProbes& probes, RecallEcho& echo) {
  TraceValues activations{};
  for (int k = 1; k <= StimulusCount; ++k) {
    ActivationsOf(m, probes[k], activations);
    EchoContent(m, activations, GroupFirst, GroupLast, echo[k]);
  }
}

double RecallCorrelation(const ModelState& m, const RecallEchoRow& row, int g) {
  return PatternCorrelation(row, std::span(m.GroupPattern[g]).subspan(1, GroupFeatureCount));
}

}  // namespace quillane
