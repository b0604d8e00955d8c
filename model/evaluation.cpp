/*
 * Judges each group by probing memory with its pattern and correlating the valence echo with the
 * desirable pattern. MakeGroupProbes must run before GroupEchoes, whose echoes
 * EvaluationCorrelation reads; all three share the MeasureBuffers. After a change to Memory the
 * echoes must be computed again.
 */
#include "model/evaluation.h"

#include <algorithm>
#include <cmath>

#include "model/echo.h"

namespace quillane {

void MakeGroupProbes(const ModelState& m, MeasureBuffers& b) {
  const ModelParameters& d = m.Parameters();
  for (int g = 1; g <= 2; ++g) {
    const auto probe = b.groupProbes[g];
    std::ranges::fill(probe, 0);
    for (int f = d.GroupFirst(); f <= d.GroupLast(); ++f) probe[f] = m.GroupPattern[g][f];
  }
}

void GroupEchoes(const ModelState& m, MeasureBuffers& b) {
  const ModelParameters& d = m.Parameters();
  const int n = d.StimulusCount();
  b.columns.Fill(m.Memory, n);
  b.coverage.Reset();
  b.rows.Fill(m.Memory, n, d.ValenceFirst(), d.ValenceLast());
  for (int g = 1; g <= 2; ++g)
    ActivationsOf(b.columns, b.groupProbes[g], b.coverage, b.table, n, b.groupActivations[g]);
  for (int g = 1; g <= 2; ++g) b.rows.Echo(b.groupActivations[g], b.evaluationEcho[g]);
}

double EvaluationCorrelation(const ModelState& m, const MeasureBuffers& b, int g) {
  // Skips the pattern's unused element 0, because the echo row starts at element 0 with the first
  // valence feature.
  return PatternCorrelation(b.evaluationEcho[g], m.ValencePattern[Desirable].subspan(1));
}

double FisherZ(double r) {
  // At r = 1 the quotient below would divide by zero; r = 0.5 gives q = 3 and z of about 0.549.
  const double held = std::clamp(r, -CorrelationLimit, CorrelationLimit);
  const double q = (1 + held) / (1 - held);
  return 0.5 * std::log(q);
}

}  // namespace quillane
