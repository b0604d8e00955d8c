/*
 * Checks how traces are stored and then lose features: one trace first, then the whole forgetting
 * phase, and last the rates over many seeds. Each test starts from a seeded set whose traces equal
 * their stimuli. Scripted draws are used up trace by trace, 26 to a trace, and so fix exactly
 * which features go.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "feature_rows_helpers.h"
#include "model/encoding.h"
#include "recording_drawing.h"
#include "run/experiment.h"
#include "scripted_random.h"

namespace quillane {
namespace {

ModelState StoredSet(std::uint64_t seed) {
  ModelState m;
  RandomSource rng(seed);
  DefaultValues(m, rng);
  for (int k = 1; k <= StimulusCount; ++k) StoreTrace(m, k);
  return m;
}

TEST(StoreTrace, CopiesOneStimulusOverItsTraceOnly) {
  ModelState m = StoredSet(1);
  std::ranges::fill(m.Memory[4], 0);
  std::ranges::fill(m.Memory[5], 0);
  StoreTrace(m, 4);
  EXPECT_TRUE(test::Same(m.Memory[4], m.Stimuli[4]));
  EXPECT_TRUE(std::ranges::all_of(m.Memory[5], [](std::int8_t v) { return v == 0; }));
}

TEST(ForgetTrace, ThreeTenthsKeepsAFeatureAndJustBelowLosesIt) {
  ModelState m = StoredSet(2);
  // A feature is lost when its draw is below 0.3. After the two listed draws the fallback of 0.3
  // serves the other 24 features and keeps them.
  ScriptedRandom rng({0.3, std::nextafter(0.3, 0.0)}, 0.3);
  const test::Vector before = test::Copy(m.Memory[1]);
  EXPECT_EQ(ForgetTrace(m, 1, rng), 1);
  EXPECT_EQ(m.Memory[1][1], before[1]);
  EXPECT_EQ(m.Memory[1][2], 0);
  EXPECT_EQ(rng.realDraws, 26u);
}

// Runs the forgetting phase with the given draws and reports which traces were drawn faded.
std::vector<std::string> FadedWith(ModelState& m, ScriptedRandom& rng) {
  RecordingDrawing drawing;
  LinesLog log;
  RunContext<ScriptedRandom> run{m, rng, drawing, log};
  Forgetting(run);
  EXPECT_EQ(log.lines, std::vector<std::string>{"  forgetting"});
  return drawing.calls;
}

TEST(Forgetting, FadesOnlyTracesThatLostMoreThanEight) {
  ModelState m = StoredSet(3);
  ScriptedRandom rng;
  // Trace 1 loses 8 features, trace 2 loses 9, the rest none.
  rng.reals.assign(26 * 2, 0.9);
  for (int f = 0; f < 8; ++f) rng.reals[f] = 0.1;
  for (int f = 0; f < 9; ++f) rng.reals[26 + f] = 0.1;
  EXPECT_EQ(FadedWith(m, rng), std::vector<std::string>{"person_s_fade 2"});
  EXPECT_EQ(rng.realDraws, 39u * 26);
  EXPECT_EQ(LostFeatures(m.Memory[1]), 8);
  EXPECT_EQ(LostFeatures(m.Memory[2]), 9);
  EXPECT_TRUE(test::Same(m.Memory[3], m.Stimuli[3]));
}

TEST(Forgetting, AllDrawsLowEmptiesEveryTraceButNotTheStimuli) {
  ModelState m = StoredSet(4);
  const auto stimuli = m.Stimuli;
  ScriptedRandom rng({}, 0.0);
  const auto calls = FadedWith(m, rng);
  EXPECT_EQ(calls.size(), 39u);
  const test::Vector zeros(FeatureCount + 1, 0);
  for (int k = 1; k <= 39; ++k) EXPECT_TRUE(test::Same(m.Memory[k], zeros));
  EXPECT_EQ(m.Stimuli, stimuli);
  // A second pass finds nothing to restore.
  ScriptedRandom keepAll({}, 0.9);
  // This pass loses nothing new, yet all 39 traces are faded again, because the count includes
  // features that were already zero.
  EXPECT_EQ(FadedWith(m, keepAll).size(), 39u);
  EXPECT_TRUE(test::Same(m.Memory[7], zeros));
}

TEST(Forgetting, LosesAboutThreeTenthsOverManyTraces) {
  int lost = 0, faded = 0;
  const int runs = 400;
  for (int seed = 0; seed < runs; ++seed) {
    ModelState m = StoredSet(seed);
    // The offset keeps the loss seeds, 1000 to 1399, apart from the stimulus seeds, 0 to 399, so
    // the losses do not replay the draws that built the set.
    RandomSource rng(seed + 1000);
    for (int k = 1; k <= 39; ++k) {
      const int n = ForgetTrace(m, k, rng);
      lost += n;
      faded += IsFaded(m.Parameters(), n);
    }
  }
  const double traces = runs * 39.0;
  EXPECT_NEAR(lost / (traces * 26), 0.3, 0.01);
  // With 26 features each lost at 0.3, the mean loss is 7.8 and the chance of losing more than 8
  // is about 0.37.
  EXPECT_NEAR(faded / traces, 0.37, 0.03);
}

}  // namespace
}  // namespace quillane
