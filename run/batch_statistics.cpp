/*
 * Gathers the figures of a batch one run at a time, keeping running moments and counters instead
 * of the runs themselves, so its memory does not grow with the batch. Means, deviations and
 * intervals are worked out from these when asked for.
 */
#include "run/batch_statistics.h"

#include <cmath>

#include "run/student_t.h"

namespace quillane {
namespace {

constexpr int PresentedUndesirable =
    PresentedCount(GroupA, Undesirable) + PresentedCount(GroupB, Undesirable);

}  // namespace

RecallCounts PresentedTable() {
  RecallCounts table{};
  for (const auto& [group, valence] : RecallCells)
    table[group][valence] = PresentedCount(group, valence);
  return table;
}

void RunningMoments::Add(double x) {
  ++count_;
  // Taken before the mean moves, while the last line uses the new mean; both are needed. Adding 2
  // and then 4 gives mean 3 and squares 2, so the sd is sqrt(2 / 1) = 1.4142.
  const double delta = x - mean_;
  mean_ += delta / static_cast<double>(count_);
  squares_ += delta * (x - mean_);
}

double RunningMoments::SampleSd() const {
  return std::sqrt(squares_ / static_cast<double>(count_ - 1));
}

Interval ConfidenceInterval95(const RunningMoments& m) {
  const double half =
      StudentT975(m.Count() - 1) * m.SampleSd() / std::sqrt(static_cast<double>(m.Count()));
  return {m.Mean() - half, m.Mean() + half};
}

double Phi(const RecallCounts& c) {
  const std::int64_t a = c[GroupA][Desirable], b = c[GroupA][Undesirable];
  const std::int64_t d = c[GroupB][Undesirable], cc = c[GroupB][Desirable];
  // For recalled counts 20 6 / 7 6 the margins give 26 * 13 * 27 * 12 = 109512 and phi is (120 -
  // 42) / 330.93 = 0.2357.
  const std::int64_t margins = (a + b) * (cc + d) * (a + cc) * (b + d);
  if (margins == 0) return 0;
  return static_cast<double>(a * d - b * cc) / std::sqrt(static_cast<double>(margins));
}

void BatchStatistics::Add(const RunResults& run) {
  const double z = run.z[0];
  // Each comparison adds 1 or 0, so a run with an ordinary z raises exactly one of the three
  // counters.
  zA.Add(z);
  zAPositive += z > 0;
  zAZero += z == 0;
  zANegative += z < 0;
  for (std::size_t i = 0; i < RecallCells.size(); ++i)
    recall[i].Add(run.counts[RecallCells[i][0]][RecallCells[i][1]]);
  phi.Add(Phi(run.counts));
  faded.Add(run.faded);
}

double BatchStatistics::UndesirableToB() const {
  // The divisor is the same for every run, so dividing the mean count equals averaging the runs'
  // shares.
  return recall[BUndesirableCell].Mean() / PresentedUndesirable;
}

double PresentedUndesirableToB() {
  // Without the cast this would be an integer division, and 4 / 12 would give 0.
  return static_cast<double>(PresentedCount(GroupB, Undesirable)) / PresentedUndesirable;
}

}  // namespace quillane
