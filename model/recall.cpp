#include "model/recall.h"

#include "model/trace_layout.h"

namespace quillane {

void MakeValenceProbes(const ModelState& m, ValenceProbes& probes) {
  for (int k = 1; k <= StimulusCount; ++k) {
    probes[k] = FeatureVector{};
    for (int f = ValenceFirst; f <= ValenceNoiseLast; ++f) probes[k][f] = m.Stimuli[k][f];
  }
}

void ValenceEchoes(const ModelState& m, const ValenceProbes& probes, RecallEcho& echo) {
  const TraceColumns columns(m);
  const TraceRows<GroupFirst, GroupLast> rows(m);
  ProbeCoverage coverage;
  TraceValues activations;
  for (int k = 1; k <= StimulusCount; ++k) {
    ActivationsOf(columns, probes[k], coverage, activations);
    rows.Echo(activations, echo[k]);
  }
}

bool GroupPatternsMirrored(const ModelState& m) {
  for (int f = 1; f <= GroupFeatureCount; ++f)
    if (m.GroupPattern[GroupB][f] != -m.GroupPattern[GroupA][f]) return false;
  return true;
}

double RecallCorrelation(const ModelState& m, const RecallEchoRow& row, int g) {
  return PatternCorrelation(row, std::span(m.GroupPattern[g]).subspan(1, GroupFeatureCount));
}

}  // namespace quillane
