#include "batch/moments.h"

#include <algorithm>
#include <cmath>

#include "batch/student_t.h"

namespace quillane {

// The centred sum of squares is the sum of squares less sum * mean; rounding can take it a hair
// below zero when every value is the same, so it is held at zero.
template <class Sum>
double Moments<Sum>::SampleSd() const {
  const double s = sum.Value();
  const double mean = s / static_cast<double>(count);
  const double centred = std::max(squares.Value() - s * mean, 0.0);
  return std::sqrt(centred / static_cast<double>(count - 1));
}

template <class Sum>
Interval Moments<Sum>::ConfidenceInterval95() const {
  const double mean = Mean();
  const double half = StudentT975(count - 1) * SampleSd() / std::sqrt(static_cast<double>(count));
  return {mean - half, mean + half};
}

template struct Moments<ExactSum>;
template struct Moments<WholeSum>;

}  // namespace quillane
