/*
 * Raises each possible similarity to the exponent once, so that evaluating a trace becomes a
 * lookup by its kept counts.
 */
#include "kernel/activation_tables.h"

#include "model/activation.h"

namespace quillane::kernel {

// The braces zero the padding and the cells with d > p, which the loops never write.
ActivationTables::ActivationTables(int exponent) : evaluation{}, recall{} {
  for (int g = 0; g <= GroupFeatureCount; ++g)
    for (int n = 0; n <= OtherThanGroup; ++n)
      evaluation[g][n] = Power(SimilarityRatio(g, GroupFeatureCount + n), exponent);
  // For p = 3, d = 2, S is -1; the odd exponent keeps its sign.
  for (int c = 0; c <= GroupHalf; ++c)
    for (int p = 0; p <= ValenceHalf; ++p)
      for (int d = 0; d <= p; ++d)
        recall[c][p][d] = Power(SimilarityRatio(p - 2 * d, ValenceHalf + c), exponent);
}

}  // namespace quillane::kernel
