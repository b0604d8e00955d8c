/*
 * Runs whole experiments with their log and drawing calls captured, and checks the text of the
 * log, the order of the calls and the arithmetic of the results. RunLog starts each run with a new
 * generator and log but keeps one model across calls, so its tests also rely on a run not
 * depending on what the last one left. Tests that look into the model build their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature_rows_helpers.h"
#include "recording_drawing.h"
#include "run/experiment.h"
#include "scripted_random.h"

namespace quillane {
namespace {

std::vector<std::string> RunLog(std::uint64_t seed, DrawingCalls& drawing) {
  static ModelState model;
  RandomSource rng(seed);
  LinesLog log;
  RunExperiment(model, rng, drawing, log);
  return log.lines;
}

TEST(RunExperiment, WritesTheTenLineFrame) {
  NullDrawing none;
  const auto lines = RunLog(9, none);
  ASSERT_EQ(lines.size(), 10u);
  const std::vector<std::pair<int, std::string>> fixed = {
      {0, "Experiment Starts"}, {1, "  Exposure to stimuli"},
      {2, "  forgetting"},      {3, "  Overall Evaluation"},
      {6, "  Cued Recall"},     {8, "Normal End of Job"},
      {9, "       *"}};
  for (const auto& [index, text] : fixed) EXPECT_EQ(lines[index], text);
  for (int i : {4, 5, 7}) {
    EXPECT_EQ(lines[i].substr(0, 2), "  ");
    EXPECT_LE(lines[i].size(), 12u);
  }
}

TEST(RunExperiment, TwoRunsAppendTwentyLines) {
  ModelState model;
  RandomSource rng(10);
  NullDrawing drawing;
  LinesLog log;
  RunExperiment(model, rng, drawing, log);
  RunExperiment(model, rng, drawing, log);
  ASSERT_EQ(log.lines.size(), 20u);
  EXPECT_EQ(log.lines[10], "Experiment Starts");
  // Both runs reseed with the same seed, so they repeat each other.
  EXPECT_TRUE(std::equal(log.lines.begin(), log.lines.begin() + 10, log.lines.begin() + 10));
}

TEST(RunExperiment, MakesTheDrawingCallsInOrderAndDrawingDoesNotChangeTheLog) {
  RecordingDrawing drawing;
  NullDrawing none;
  EXPECT_EQ(RunLog(12, drawing), RunLog(12, none));
  const auto& calls = drawing.calls;
  const std::vector<std::string> start = {"StartWorkBox", "EvaluationFrame", "RecallFrame"};
  // Three opening calls, six for each of the 39 stimuli and two closing ones make 239, the fewest
  // possible. The number of fade calls in between varies. The assertion also keeps the iterators
  // below inside the list.
  ASSERT_GE(calls.size(), 3u + 39 * 6 + 2);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3), start);
  for (int k = 1; k <= 39; ++k) {
    std::string n = " ";
    n += std::to_string(k);
    const std::vector<std::string> step = {"MarkStimulus" + n, "person_erase",
                                           "person" + n,       "AnimateTransfer" + n,
                                           "person_s_mem" + n, "UnmarkStimulus" + n};
    // Stimulus 1 starts at index 3 and stimulus 2 at index 9; the fades follow from index 237.
    const auto at = calls.begin() + 3 + 6 * (k - 1);
    EXPECT_EQ(std::vector<std::string>(at, at + 6), step) << "stimulus " << k;
  }
  for (auto it = calls.begin() + 3 + 39 * 6; it != calls.end() - 2; ++it)
    EXPECT_EQ(it->rfind("person_s_fade ", 0), 0u) << *it;
  EXPECT_EQ(calls[calls.size() - 2], "DrawEvaluationBars");
  EXPECT_EQ(calls.back(), "DrawRecallBars");
}

TEST(RunExperiment, ReseedsTwiceBeforeDrawingAndStoresEveryStimulus) {
  ModelState m;
  // Leaves a stale trace in the last slot, so the comparison after Exposure shows that this slot
  // is really overwritten.
  std::ranges::fill(m.Memory[39], 1);
  RandomSource seeded(13);
  NullDrawing drawing;
  LinesLog log;
  RunContext<RandomSource> run{m, seeded, drawing, log};
  BeginExperiment(run);
  Exposure(run);
  for (int k = 1; k <= 39; ++k) EXPECT_TRUE(test::Same(m.Memory[k], m.Stimuli[k])) << k;
  ScriptedRandom scripted;
  scripted.reals = {0.1, 0.5, 0.1, 0.5, 0.1, 0.1, 0.5, 0.1, 0.5, 0.1, 0.5, 0.5, 0.1, 0.5, 0.1, 0.5};
  RunContext<ScriptedRandom> counted{m, scripted, drawing, log};
  BeginExperiment(counted);
  EXPECT_EQ(scripted.randomizes, 2);
}

// Over many seeds: the results agree with the log and keep their invariants.
TEST(RunExperiment, ResultsHoldTheirInvariantsOverManySeeds) {
  ModelState model;
  NullDrawing drawing;
  for (std::uint64_t seed = 0; seed < 2000; ++seed) {
    RandomSource rng(seed);
    LinesLog log;
    const RunResults r = RunExperiment(model, rng, drawing, log);
    const auto& c = r.counts;
    ASSERT_EQ(c[1][1] + c[1][2] + c[2][1] + c[2][2], 39) << seed;
    // The first index is the group and the second the valence. The 39 behaviours split into 27
    // desirable and 12 undesirable ones, however recall assigns them to the groups.
    ASSERT_EQ(c[1][1] + c[2][1], 27) << seed;
    // B's correlation is the exact negation of A's; the two divisions of Fisher's transform may
    // round differently, so the z scores mirror each other to the last bit or so.
    ASSERT_NEAR(r.z[1], -r.z[0], 1e-14) << seed;
    ASSERT_EQ(log.lines[7], CountsLine(c).View());
    ASSERT_EQ(log.lines[4], ZScoreLine(r.z[0], LocaleDecimalSeparator()).View());
  }
}

}  // namespace
}  // namespace quillane
