#pragma once

namespace quillane {

// The similarity of S and N, one quotient of two small integers.
constexpr double SimilarityRatio(int s, int n) {
  return static_cast<double>(s) / static_cast<double>(n);
}

// s to an odd power, as repeated products from the left: s, (s * s) * s, ((s * s) * s) * s * s,
// ... It keeps the sign and makes weak matches count little.
constexpr double Power(double s, int exponent) {
  double a = s;
  for (int i = 1; i < exponent; ++i) a = a * s;
  return a;
}

}  // namespace quillane
