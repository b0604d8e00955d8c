/*
 * Checks the association coefficient, the Student t quantile, the one-pass moments and the
 * statistics of a whole batch against answers reached by another route: closed forms, published
 * figures and plain two-pass sums. The batch test runs a few seeds through one reused model and
 * gives each result both to a vector and to the accumulator, so the figures compared come from the
 * same runs. Expected values are recomputed in the tests and do not go through the functions under
 * test.
 */
#include "batch/batch_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "batch/student_t.h"
#include "run/seeded_run.h"

namespace quillane {
namespace {

// Value-initialised first because the table is indexed with 1 and 2, as the batch test below does,
// so the cells at index 0 must hold 0 and not garbage.
RecallCounts Table(int aDesirable, int aUndesirable, int bDesirable, int bUndesirable) {
  RecallCounts t{};
  t[GroupA][Desirable] = aDesirable;
  t[GroupA][Undesirable] = aUndesirable;
  t[GroupB][Desirable] = bDesirable;
  t[GroupB][Undesirable] = bUndesirable;
  return t;
}

TEST(Phi, TablesWithKnownCoefficients) {
  struct Case {
    RecallCounts table;
    double phi;
  };
  const Case cases[] = {
      {Table(18, 8, 9, 4), 0.0},    // the presented table: no association
      {Table(27, 0, 0, 12), 1.0},   // A only desirable, B only undesirable
      {Table(0, 12, 27, 0), -1.0},  // the reverse
      {Table(27, 12, 0, 0), 0.0},   // every behaviour to A: a zero margin counts as 0
      {Table(0, 0, 27, 12), 0.0},   // every behaviour to B
      // (20*5 - 7*7) / sqrt(27 * 12 * 27 * 12) = 51 / 324
      {Table(20, 7, 7, 5), 51.0 / 324.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Phi(c.table), c.phi);
  // 18 * 4 - 8 * 9 is exactly 0, so no tolerance is needed.
  EXPECT_EQ(Phi(PresentedTable({})), 0.0);
  EXPECT_DOUBLE_EQ(PresentedUndesirableToB({}).value(), 4.0 / 12.0);
  // With no undesirable behaviour presented, the share to B would be 0 / 0; the result is then
  // empty, not a number.
  ModelParameters allDesirable;
  allDesirable.a_undesirable = allDesirable.b_undesirable = 0;
  EXPECT_FALSE(PresentedUndesirableToB(allDesirable));
}

TEST(StudentT975, AgreesWithClosedFormsAndPublishedTables) {
  // df 1: tan(0.475 pi); df 2: t / sqrt(t^2 + 2) = 0.95.
  EXPECT_NEAR(StudentT975(1), std::tan(0.475 * std::numbers::pi), 1e-9);
  // The df 2 equation solved for t at p = 0.975: 0.95 / sqrt(0.04875), about 4.3027.
  EXPECT_NEAR(StudentT975(2), 0.95 / std::sqrt(2 * 0.975 * 0.025), 1e-9);
  const std::pair<std::uint64_t, double> published[] = {
      {3, 3.182446},   {10, 2.228139},   {30, 2.042272},        {100, 1.983972},
      {120, 1.979930}, {1000, 1.962339}, {1000000000, 1.959964}};
  // The published figures carry six decimals, which sets the tolerance.
  for (const auto& [df, t] : published) EXPECT_NEAR(StudentT975(df), t, 1e-6) << df;
}

TEST(Moments, MatchTheTwoPassFormulas) {
  const std::vector<double> values = {40.25, 43.5, 49.75, 52.125};
  Moments<ExactSum> m;
  for (double v : values) m.Add(v);
  double mean = 0;
  for (double v : values) mean += v / 4;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  EXPECT_EQ(m.count, 4u);
  EXPECT_DOUBLE_EQ(m.Mean(), mean);
  EXPECT_NEAR(m.SampleSd(), std::sqrt(squares / 3), 1e-9);
  Moments<WholeSum> whole;
  // The sum is 40 and the squares add to 490, so 490 - 40 * 40 / 4 leaves the 90 expected below.
  for (int v : {4, 7, 13, 16}) whole.Add(std::int64_t{v});
  EXPECT_EQ(whole.Mean(), 10.0);
  EXPECT_EQ(whole.SampleSd(), std::sqrt(90.0 / 3));  // deviations -6 -3 3 6
}

// The same value every time has no spread beyond the rounding of its square: the centred sum of
// squares is not taken below zero, which would make the sd not a number.
TEST(Moments, AConstantStreamHasNoSpread) {
  for (const double v : {0.0, 1.0 / 3, -18.714973875118524, 0.1, 1e-300}) {
    Moments<ExactSum> m;
    for (int i = 0; i < 1001; ++i) m.Add(v);
    EXPECT_EQ(m.Mean(), v);
    // A sd that is not a number fails this comparison too, and for v = 0 the bound is 0, so the sd
    // must be exactly 0.
    EXPECT_LE(m.SampleSd(), 1e-7 * std::fabs(v)) << v;
  }
}

// The statistics of a small fixed batch, worked out here from its runs with plain two-pass sums.
TEST(BatchStatistics, SmallBatchAgainstIndependentSums) {
  const int n = 3;
  std::vector<RunResults> runs;
  BatchStatistics stats;
  ModelState model;
  for (std::uint64_t seed = 40; seed < 40 + n; ++seed) {
    NullLog log;
    runs.push_back(RunWithSeed(model, seed, log));
    stats.Add(runs.back());
  }
  double sum = 0;
  for (const auto& r : runs) sum += r.z[0];
  const double mean = sum / n;
  double squares = 0;
  for (const auto& r : runs) squares += (r.z[0] - mean) * (r.z[0] - mean);
  const double sd = std::sqrt(squares / (n - 1));
  const double half = 0.95 / std::sqrt(2 * 0.975 * 0.025) * sd / std::sqrt(3.0);  // t for df 2
  EXPECT_NEAR(stats.zA.Mean(), mean, 1e-12);
  EXPECT_NEAR(stats.zA.SampleSd(), sd, 1e-12);
  const Interval ci = stats.zA.ConfidenceInterval95();
  EXPECT_NEAR(ci.low, mean - half, 1e-9);
  EXPECT_NEAR(ci.high, mean + half, 1e-9);

  int positive = 0, bUndesirable = 0, faded = 0;
  double phi = 0;
  for (const auto& r : runs) {
    positive += r.z[0] > 0;
    const auto& c = r.counts;
    bUndesirable += c[2][2];
    faded += r.faded;
    // Each behaviour goes to A or B and keeps its valence, so the column totals stay 18 + 9 = 27
    // and 8 + 4 = 12 in every run; only the group totals vary.
    const double margins = 1.0 * (c[1][1] + c[1][2]) * (c[2][1] + c[2][2]) * 27 * 12;
    // A run with a zero margin adds 0 but still counts in the divisor of the mean.
    phi += margins == 0 ? 0 : (c[1][1] * c[2][2] - c[1][2] * c[2][1]) / std::sqrt(margins);
  }
  EXPECT_EQ(stats.Runs(), 3u);
  EXPECT_EQ(stats.zAPositive, static_cast<std::uint64_t>(positive));
  EXPECT_EQ(stats.zAPositive + stats.zAZero + stats.zANegative, 3u);
  // 3 runs of 12 undesirable behaviours make the 36.
  EXPECT_NEAR(UndesirableToB(stats, {}).value(), bUndesirable / 36.0, 1e-12);
  EXPECT_NEAR(stats.faded.Mean(), faded / 3.0, 1e-12);
  EXPECT_NEAR(stats.phi.Mean(), phi / 3, 1e-12);
  // The accumulator's cells follow the order of RecallCells, so one index serves both.
  for (std::size_t cell = 0; cell < 4; ++cell) {
    const auto& [g, v] = RecallCells[cell];
    double cellSum = 0, cellSquares = 0;
    for (const auto& r : runs) cellSum += r.counts[g][v];
    for (const auto& r : runs) cellSquares += std::pow(r.counts[g][v] - cellSum / 3, 2);
    EXPECT_NEAR(stats.recall[cell].Mean(), cellSum / 3, 1e-12) << cell;
    EXPECT_NEAR(stats.recall[cell].SampleSd(), std::sqrt(cellSquares / 2), 1e-12) << cell;
  }
}

}  // namespace
}  // namespace quillane
