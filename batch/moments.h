#pragma once

#include <cstdint>

#include "batch/exact_sum.h"

namespace quillane {

struct Interval {
  double low = 0;
  double high = 0;
};

// The count, sum and sum of squares of a stream of values, held exactly (Sum is ExactSum for
// doubles whose squares are below 2^12, as z and phi are; WholeSum for whole numbers), so that
// any split of the stream, merged, gives the same statistics to the last bit. The statistics are
// worked out from the sums in one fixed order of double operations.
template <class Sum>
struct Moments {
  std::uint64_t count = 0;
  Sum sum;
  Sum squares;

  template <class T>
  void Add(T x) {
    ++count;
    sum.Add(x);
    squares.Add(x * x);
  }
  void Merge(const Moments& other) {
    count += other.count;
    sum.Merge(other.sum);
    squares.Merge(other.squares);
  }
  bool operator==(const Moments&) const = default;

  double Mean() const { return sum.Value() / static_cast<double>(count); }
  // The sample standard deviation, with n - 1 in the denominator; needs two values or more.
  double SampleSd() const;
  // mean -+ t(0.975, n - 1) * sd / sqrt(n): the two-sided 95 % confidence interval of the mean,
  // with Student's t; needs two values or more.
  Interval ConfidenceInterval95() const;
};

extern template struct Moments<ExactSum>;
extern template struct Moments<WholeSum>;

}  // namespace quillane
