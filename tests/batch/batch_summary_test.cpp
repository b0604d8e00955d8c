/*
 * Checks the figures a summary derives from a batch together with the design it ran: the presented
 * phi, the biases against what was presented, and the share of runs at the clamp. The bias test
 * feeds hand-made recalled tables, so its expected values can be worked on paper, while the last
 * test runs the model over seeds. A bias is a difference from the design, so the design given to
 * the summary has to be the one the runs belong to.
 */
#include "batch/batch_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "run/seeded_run.h"

namespace quillane {
namespace {

// The four numbers follow the order of RecallCells: A desirable, A undesirable, B desirable, B
// undesirable.
RecallCounts Table(std::array<int, 4> cells) {
  RecallCounts t{};
  for (std::size_t i = 0; i < RecallCells.size(); ++i)
    t[RecallCells[i][0]][RecallCells[i][1]] = cells[i];
  return t;
}

// Takes the same order as Table, so a presented and a recalled table can be compared by eye; the
// other parameters keep their defaults.
ModelParameters Design(std::array<int, 4> presented) {
  ModelParameters d;
  d.a_desirable = presented[0];
  d.a_undesirable = presented[1];
  d.b_desirable = presented[2];
  d.b_undesirable = presented[3];
  return d;
}

// The presented phi and the biases of designs with and without a presented correlation, over two
// recalled tables each.
TEST(BatchSummary, BiasIsRecalledMinusPresented) {
  struct Case {
    const char* what;
    std::array<int, 4> presented;
    std::array<std::array<int, 4>, 2> recalled;
    double presentedPhi;
    std::optional<double> toBBias;
    double phiBias;
  };
  // (18*1 - 8*2) / sqrt(26 * 3 * 20 * 9): B at (2, 1) presents a small correlation.
  const double smallB = 2 / std::sqrt(14040.0);
  // In the first case B gets 5 and 4 of 12 undesirable, a mean share of 0.375 against 4 / 12
  // presented. In the third, B gets all 9 where 1 was presented, and phi has the numerator 18 * 9
  // - 0 * 2 = 162.
  const Case cases[] = {
      {"standard design, one run moved",
       {18, 8, 9, 4},
       {{{20, 7, 7, 5}, {18, 8, 9, 4}}},
       0,
       (5 + 4) / 2.0 / 12 - 4.0 / 12,
       (51.0 / 324 + 0) / 2},
      {"(2, 1) for B, recalled as presented",
       {18, 8, 2, 1},
       {{{18, 8, 2, 1}, {18, 8, 2, 1}}},
       smallB,
       0.0,
       0.0},
      {"(2, 1) for B, every undesirable to B",
       {18, 8, 2, 1},
       {{{18, 0, 2, 9}, {18, 0, 2, 9}}},
       smallB,
       1 - 1.0 / 9,
       162 / std::sqrt(18.0 * 11 * 20 * 9) - smallB},
      {"no undesirable presented",
       {18, 0, 9, 0},
       {{{18, 0, 9, 0}, {20, 0, 7, 0}}},
       0,
       std::nullopt,
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ModelParameters design = Design(c.presented);
    BatchStatistics stats;
    for (const auto& recalled : c.recalled) {
      RunResults run;
      run.counts = Table(recalled);
      stats.Add(run);
    }
    const BatchSummary s = Summarise(stats, design);
    EXPECT_DOUBLE_EQ(s.presentedPhi, c.presentedPhi);
    ASSERT_EQ(s.undesirableToBBias.has_value(), c.toBBias.has_value());
    if (c.toBBias) {
      EXPECT_NEAR(*s.undesirableToBBias, *c.toBBias, 1e-15);
    }
    EXPECT_NEAR(s.phiBias.mean, c.phiBias, 1e-15);
    // Two runs are the fewest that give an interval, which the lines below dereference.
    ASSERT_TRUE(s.phiBias.interval && s.phi.interval);
    // Subtracting a constant moves the mean and both ends of the interval but leaves the spread
    // unchanged.
    EXPECT_EQ(s.phiBias.sd, s.phi.sd);
    EXPECT_DOUBLE_EQ(s.phiBias.interval->low, s.phi.interval->low - s.presentedPhi);
    EXPECT_DOUBLE_EQ(s.phiBias.interval->high, s.phi.interval->high - s.presentedPhi);
  }
}

// The clamp is an edge of the histogram's bins: 16 and above, below -16.
TEST(ClampedRuns, CountsTheRunsBeyondTheClampOnEitherSide) {
  struct Case {
    double z;
    std::uint64_t clamped;
  };
  // Bins include their lower edge, so 16 opens the first clamped bin, while -16 opens the first
  // bin that is not clamped.
  const Case cases[] = {{0, 0},      {15.99, 0}, {16, 1},     {18.1657, 1}, {18.715, 1},
                        {-15.99, 0}, {-16, 0},   {-16.01, 1}, {-18.715, 1}};
  for (const Case& c : cases) {
    ZHistogram histogram;
    histogram.Add(c.z);
    EXPECT_EQ(ClampedRuns(histogram), c.clamped) << c.z;
  }
}

// Without loss every trace is whole and the evaluation echo lies on the pattern, up to rounding,
// at every exponent; with the default loss no run comes near.
TEST(BatchSummary, ShareOfRunsAtTheClamp) {
  struct Case {
    double loss;
    int exponent;
    double share;
  };
  const Case cases[] = {{0, 3, 1}, {0, 1, 1}, {0, 15, 1}, {0.3, 3, 0}};
  for (const Case& c : cases) {
    ModelParameters design;
    design.loss = c.loss;
    design.exponent = c.exponent;
    ModelState model(design);
    NullLog log;
    BatchStatistics stats;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) stats.Add(RunWithSeed(model, seed, log));
    // 200 / 200 and 0 / 200 are exact, so a single run on the wrong side fails the case.
    EXPECT_EQ(Summarise(stats, design).zAClamped, c.share)
        << "loss " << c.loss << ", exponent " << c.exponent;
  }
}

}  // namespace
}  // namespace quillane
