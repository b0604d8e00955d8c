#include "kernel/activation_tables.h"

#include "model/echo.h"

namespace quillane::kernel {

double Power(double similarity, int exponent) {
  double power = similarity;
  for (int i = 1; i < exponent; ++i) power = power * similarity;
  return power;
}

ActivationTables::ActivationTables(int exponent) : evaluation{}, recall{} {
  for (int g = 0; g <= GroupFeatureCount; ++g)
    for (int n = 0; n <= OtherThanGroup; ++n)
      evaluation[g][n] = Power(SimilarityRatio(g, GroupFeatureCount + n), exponent);
  for (int c = 0; c <= GroupHalf; ++c)
    for (int p = 0; p <= ValenceHalf; ++p)
      for (int d = 0; d <= p; ++d)
        recall[c][p][d] = Power(SimilarityRatio(p - 2 * d, ValenceHalf + c), exponent);
}

}  // namespace quillane::kernel
