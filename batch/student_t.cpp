#include "batch/student_t.h"

#include <cmath>
#include <numbers>

namespace quillane {
namespace {

constexpr double NormalQuantile975 = 1.959963984540054;
// Below this many degrees of freedom the quantile is found from the exact distribution; above
// it the expansion in 1/df is exact to well below 1e-9.
constexpr std::uint64_t ExactUpTo = 100;

// P(-t < T < t) for integer df, from the closed finite series of the t distribution
// (Abramowitz and Stegun 26.7.3 and 26.7.4).
double CentralProbability(double t, std::uint64_t df) {
  const double theta = std::atan(t / std::sqrt(static_cast<double>(df)));
  const double c2 = std::cos(theta) * std::cos(theta);
  double term = 1;
  double sum = 1;
  if (df % 2 == 0) {
    for (std::uint64_t k = 2; k < df; k += 2) {
      term *= c2 * static_cast<double>(k - 1) / static_cast<double>(k);
      sum += term;
    }
    return std::sin(theta) * sum;
  }
  if (df == 1) return 2 * theta / std::numbers::pi;
  for (std::uint64_t k = 3; k < df; k += 2) {
    term *= c2 * static_cast<double>(k - 1) / static_cast<double>(k);
    sum += term;
  }
  return 2 / std::numbers::pi * (theta + std::sin(theta) * std::cos(theta) * sum);
}

double ExactQuantile(std::uint64_t df) {
  double low = 0, high = 64;
  for (int i = 0; i < 100; ++i) {
    const double mid = (low + high) / 2;
    (CentralProbability(mid, df) < 0.95 ? low : high) = mid;
  }
  return (low + high) / 2;
}

// Cornish-Fisher expansion of the t quantile in powers of 1/df (Abramowitz and Stegun 26.7.5).
double ExpandedQuantile(std::uint64_t df) {
  const double x = NormalQuantile975;
  const double x2 = x * x;
  const double g1 = (x2 + 1) * x / 4;
  const double g2 = ((5 * x2 + 16) * x2 + 3) * x / 96;
  const double g3 = (((3 * x2 + 19) * x2 + 17) * x2 - 15) * x / 384;
  const double g4 = ((((79 * x2 + 776) * x2 + 1482) * x2 - 1920) * x2 - 945) * x / 92160;
  const double v = static_cast<double>(df);
  return x + g1 / v + g2 / (v * v) + g3 / (v * v * v) + g4 / (v * v * v * v);
}

}  // namespace

double StudentT975(std::uint64_t df) {
  return df <= ExactUpTo ? ExactQuantile(df) : ExpandedQuantile(df);
}

}  // namespace quillane
