#include "model/evaluation.h"

#include <algorithm>
#include <cmath>

#include "model/trace_layout.h"

namespace quillane {

void MakeGroupProbes(const ModelState& m, GroupProbes& probes) {
  for (int g = 1; g <= 2; ++g) {
    probes[g] = FeatureVector{};
    for (int f = GroupFirst; f <= GroupLast; ++f) probes[g][f] = m.GroupPattern[g][f];
  }
}

void GroupEchoes(const ModelState& m, const GroupProbes& probes, EvaluationEcho& echo) {
  const TraceColumns columns(m);
  const TraceRows<ValenceFirst, ValenceLast> rows(m);
  std::array<TraceValues, 3> activations;
  for (int g = 1; g <= 2; ++g) ActivationsOf(columns, probes[g], activations[g]);
  for (int g = 1; g <= 2; ++g) rows.Echo(activations[g], echo[g]);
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
