#include "lecture/recorded_run.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "model/evaluation.h"
#include "run/seeded_run.h"

namespace quillane::lecture {
namespace {

std::vector<std::string> HeadlessLog(std::uint64_t seed) {
  ModelState model;
  LinesLog log;
  RunWithSeed(model, seed, log);
  return log.lines;
}

constexpr std::uint64_t Seeds[] = {0, 1, 20240611, 987654321, 0xFFFFFFFFFFFFFFFFu};

// The recorded run is the headless program's run of the seed: its ten log lines are equal.
TEST(RecordedRun, LogIsTheHeadlessRunsOfTheSameSeed) {
  for (std::uint64_t seed : Seeds) {
    SCOPED_TRACE(seed);
    const RecordedRun run = RecordRun(seed);
    EXPECT_EQ(run.seed, seed);
    EXPECT_EQ(run.log.size(), 10u);
    EXPECT_EQ(run.log, HeadlessLog(seed));
  }
}

// What the view shows of each phase agrees with the run's own results: every attribution is
// counted in the recall table, forgetting only clears features and pales exactly the traces that
// lost more than the threshold, and each z is Fisher's z of the echo's correlation.
TEST(RecordedRun, DetailsAddUpToTheRunsResults) {
  for (std::uint64_t seed : Seeds) {
    SCOPED_TRACE(seed);
    const RecordedRun run = RecordRun(seed);
    const int n = run.Behaviours();
    ASSERT_EQ(n, StimulusCount);
    RecallCounts tally{};
    int faded = 0;
    for (int k = 1; k <= n; ++k) {
      const auto i = static_cast<std::size_t>(k);
      ASSERT_TRUE(run.recalledGroup[i] == GroupA || run.recalledGroup[i] == GroupB) << k;
      ++tally[static_cast<std::size_t>(run.recalledGroup[i])]
             [static_cast<std::size_t>(ValenceCode(run.category[i]))];
      for (int f = 1; f <= run.design.FeatureCount(); ++f) {
        const auto j = static_cast<std::size_t>(f);
        EXPECT_NE(run.stimulus[i][j], 0) << k << " " << f;
        EXPECT_TRUE(run.trace[i][j] == 0 || run.trace[i][j] == run.stimulus[i][j]) << k << " " << f;
      }
      EXPECT_EQ(run.faded[i], run.LostFeatures(k) > run.design.fade) << k;
      faded += run.faded[i];
    }
    EXPECT_EQ(tally, run.counts);
    EXPECT_EQ(faded, run.fadedCount);
    for (int g = 1; g <= 2; ++g) {
      const auto i = static_cast<std::size_t>(g);
      EXPECT_EQ(run.z[i - 1], FisherZ(run.evaluationR[i])) << g;
      EXPECT_EQ(run.evaluationEcho[i].size(),
                static_cast<std::size_t>(run.design.valence_features));
      for (int f = 1; f <= run.design.FeatureCount(); ++f)
        EXPECT_EQ(run.groupProbe[i][static_cast<std::size_t>(f)] != 0, f <= run.design.GroupLast())
            << g << " " << f;
    }
  }
}

// Counts per category in presentation: the standard design's, in a shuffled order.
TEST(RecordedRun, PresentsTheStandardDesign) {
  const RecordedRun run = RecordRun(7);
  std::array<int, 5> perCategory{};
  for (int k = 1; k <= run.Behaviours(); ++k)
    ++perCategory[run.category[static_cast<std::size_t>(k)]];
  EXPECT_EQ(perCategory, PresentedCounts);
}

}  // namespace
}  // namespace quillane::lecture
