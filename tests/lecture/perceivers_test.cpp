#include "lecture/perceivers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lecture/perceivers_view.h"
#include "lecture/recorded_run.h"

namespace quillane::lecture {
namespace {

// Run i of the batch is the run the view would record from seed + i: the one marked on the
// distributions is one of them, and the typical run shown is the batch's.
TEST(Perceivers, RunIOfTheBatchIsTheRecordedRunOfSeedPlusI) {
  constexpr std::uint64_t seed = 20240611;
  const Result<Perceivers> many = RunPerceivers(seed, 40);
  ASSERT_TRUE(many) << many.error().message;
  ASSERT_EQ(many->Count(), 40u);
  EXPECT_EQ(many->firstSeed, seed);
  EXPECT_EQ(many->undesirable, 12);
  EXPECT_EQ(many->undesirableOfB, 4);
  for (std::uint64_t i : {0u, 1u, 39u}) {
    SCOPED_TRACE(i);
    const RecordedRun run = RecordRun(seed + i);
    EXPECT_EQ(many->zA[i], run.z[0]);
    EXPECT_EQ(many->undesirableToB[i], run.counts[GroupB][Undesirable]);
  }
}

// The shares and the sentence agree with the headless batch summary of the same runs:
// quillane-sim --runs 1000 --seed 7 --quiet gives "z > 0: 0.8400" and "share of undesirable
// attributed to B: 0.6594".
TEST(Perceivers, SharesAreTheHeadlessSummarys) {
  const Result<Perceivers> many = RunPerceivers(7);
  ASSERT_TRUE(many) << many.error().message;
  EXPECT_EQ(many->Count(), 1000u);
  EXPECT_DOUBLE_EQ(many->ShareFavouringA(), 0.84);
  EXPECT_NEAR(many->MeanShareToB(), 0.6594, 5e-5);
  EXPECT_EQ(PerceiversSentence(*many).toStdString(),
            "In 84 % of 1,000 perceivers A is judged more favourably than B, and recall gives B "
            "66 % of the undesirable behaviours on average, though B did 33 %.");
}

// The typical run is the one nearest the median z of A (the mean of the middle two for an even
// count); of runs equally near, the first; a value that is not a number is never the median.
TEST(Perceivers, TypicalSeedIsNearestTheMedian) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> zA;
    std::uint64_t typical;  // index of the run
  };
  const Case cases[] = {
      {{3, -1, 0.5}, 2}, {{0.5, 0.5, 0.5}, 0}, {{0, 1, 2, 10}, 1},     {{-2, 0.9, 1.1, 7}, 1},
      {{5}, 0},          {{1, nan, 2, 3}, 2},  {{nan, 4, -4, 0.1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.zA));
    Perceivers many{.firstSeed = 100, .zA = c.zA};
    EXPECT_EQ(many.TypicalSeed(), 100 + c.typical);
  }
  EXPECT_EQ(Perceivers{.firstSeed = 9}.TypicalSeed(), 9u);
}

// z of A falls into the chart's bins from either end, values beyond them into the end bins.
TEST(Perceivers, ZBinsCoverEveryValue) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, int> cases[] = {
      {-inf, 0},   {-10, 0},   {ZLowest, 0}, {ZLowest + ZBinWidth, 1},
      {0, 10},     {0.24, 10}, {3.49, 23},   {ZLowest + ZBins * ZBinWidth, 23},
      {1e300, 23}, {inf, 23},
  };
  for (const auto& [z, bin] : cases) {
    SCOPED_TRACE(z);
    EXPECT_EQ(ZBin(z), bin);
  }
}

}  // namespace
}  // namespace quillane::lecture
