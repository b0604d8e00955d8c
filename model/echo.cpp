/*
 * Compares a probe with stored traces and sums the traces, weighted by how well they match.
 * ActivationsOf gives the weights that EchoContent takes, and PatternCorrelation measures how
 * closely such an echo follows a pattern. Nothing is kept between calls, and the sizes come from
 * the state's parameters.
 */
#include "model/echo.h"

#include <cmath>
#include <cstddef>

namespace quillane {

double Similarity(const ModelState& m, std::span<const std::int8_t> probe, int k) {
  const auto trace = m.Memory[k];
  int s = 0;
  int n = 0;
  for (int f = 1; f <= m.Parameters().FeatureCount(); ++f) {
    s += probe[f] * trace[f];
    // A feature lost in the trace but set in the probe still counts in n, so loss weakens the
    // match: probe +1 +1 0 against trace +1 0 -1 gives 1/3, and 1/27 at exponent 3.
    n += probe[f] != 0 || trace[f] != 0;
  }
  return SimilarityRatio(s, n);
}

double Activation(const ModelState& m, std::span<const std::int8_t> probe, int k) {
  return Power(Similarity(m, probe, k), m.Parameters().exponent);
}

void ActivationsOf(const ModelState& m, std::span<const std::int8_t> probe,
                   std::span<double> activations) {
  const int n = m.Parameters().StimulusCount();
  for (int k = 1; k <= n; ++k) activations[k] = Similarity(m, probe, k);
  for (int k = 1; k <= n; ++k) activations[k] = Power(activations[k], m.Parameters().exponent);
}

void EchoContent(const ModelState& m, std::span<const double> activations, int first, int last,
                 std::span<double> echo) {
  for (int f = first; f <= last; ++f) {
    double sum = 0;
    for (int k = 1; k <= m.Parameters().StimulusCount(); ++k)
      sum += m.Memory[k][f] * activations[k];
    // Stored from element 0 whatever first is, so echo needs last - first + 1 elements.
    echo[f - first] = sum;
  }
}

double PatternCorrelation(std::span<const double> x, std::span<const std::int8_t> p) {
  const std::size_t count = x.size();
  double sx = 0, sp = 0, sxx = 0, spp = 0, sxp = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const double pj = p[j];
    sx += x[j];
    sp += pj;
    sxx += x[j] * x[j];
    spp += pj * pj;
    sxp += pj * x[j];
  }
  const double n = static_cast<double>(count);
  const double mx = sx / n;
  const double mp = sp / n;
  const double cxx = sxx - (n * mx) * mx;
  const double cpp = spp - (n * mp) * mp;
  const double cxp = sxp - (n * mx) * mp;
  // Negated so that a NaN sum also returns 0; a pattern of equal values has cpp 0 and ends here
  // too.
  if (!(cxx > 0 && cpp > 0)) return 0;
  const double rootX = std::sqrt(cxx);
  const double rootP = std::sqrt(cpp);
  return cxp / (rootX * rootP);
}

}  // namespace quillane
