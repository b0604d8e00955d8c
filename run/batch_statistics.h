#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "run/experiment.h"

namespace quillane {

// Mean and variance of a stream of values, updated one value at a time (Welford's method).
class RunningMoments {
 public:
  void Add(double x);
  std::uint64_t Count() const { return count_; }
  double Mean() const { return mean_; }
  // The sample standard deviation, with n - 1 in the denominator; needs two values or more.
  double SampleSd() const;

 private:
  std::uint64_t count_ = 0;
  double mean_ = 0;
  double squares_ = 0;  // sum of squared deviations from the running mean
};

struct Interval {
  double low = 0;
  double high = 0;
};
// mean -+ t(0.975, n - 1) * sd / sqrt(n): the two-sided 95 % confidence interval of the mean,
// with Student's t; needs two values or more.
Interval ConfidenceInterval95(const RunningMoments& m);

// The phi coefficient of the recalled 2 x 2 table, rows group A and B, columns desirable and
// undesirable: (ad - bc) / sqrt of the product of the four margins. Positive when group A goes with
// desirable behaviour more than the table's margins predict; 0 for the presented 18 8 9 4. When
// a margin is zero (every behaviour went to one group) the coefficient is undefined and counted
// as 0, no association.
double Phi(const RecallCounts& counts);

// The four recall cells in the order A desirable, A undesirable, B desirable, B undesirable.
inline constexpr std::array<std::array<int, 2>, 4> RecallCells = {
    {{GroupA, Desirable}, {GroupA, Undesirable}, {GroupB, Desirable}, {GroupB, Undesirable}}};
inline constexpr std::size_t BUndesirableCell = 3;

// What the summary of a batch reports, gathered run by run in run order.
struct BatchStatistics {
  RunningMoments zA;
  std::uint64_t zAPositive = 0, zAZero = 0, zANegative = 0;
  std::array<RunningMoments, 4> recall;  // in the order of RecallCells
  RunningMoments phi;
  RunningMoments faded;

  void Add(const RunResults& run);
  std::uint64_t Runs() const { return zA.Count(); }
  // Mean share of the undesirable behaviours that were attributed to group B.
  double UndesirableToB() const;
};

// The same share in the presented table: 4 of 12.
double PresentedUndesirableToB();
// The presented counts as a recall table: 18 8 / 9 4.
RecallCounts PresentedTable();

}  // namespace quillane
