/*
 * Checks the path from a group's echo to its printed evaluation: correlation with the valence
 * pattern, Fisher transform, log lines and bars. A hand-built memory gives correlations of exactly
 * 1, -1 or 0, while seeded sets with random loss cover ordinary values. Run phases write to a
 * recording log and drawing, so their output can be compared directly.
 */
#include "model/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/stimulus_set.h"
#include "recording_drawing.h"
#include "run/experiment.h"
#include "scripted_random.h"

namespace quillane {
namespace {

TEST(FisherZ, TransformsAndHoldsTheEndsFinite) {
  EXPECT_DOUBLE_EQ(FisherZ(0.5), 0.5493061443340549);
  EXPECT_DOUBLE_EQ(FisherZ(-0.3), -0.30951960420311175);
  EXPECT_EQ(FisherZ(0.0), 0.0);
  const double top = FisherZ(1.0);
  EXPECT_TRUE(std::isfinite(top));
  // An unlimited transform would be infinite at 1. The value 27 ln 2 is half the log of 2^54,
  // which matches a correlation of 1 - 2^-53, the largest double below 1, to within the tolerance.
  EXPECT_NEAR(top, 27 * std::log(2.0), 1e-12);
  EXPECT_EQ(FisherZ(std::nextafter(1.0, 2.0)), top);
  EXPECT_EQ(FisherZ(-1.0), -top);
  EXPECT_EQ(FisherZ(-1.5), -top);
}

// A memory whose only active trace carries the group A pattern and the desirable pattern: the
// evaluation echo of group A is an exact multiple of that pattern, so its correlation is exactly 1
// and that of group B exactly -1.
ModelState EchoOnThePattern() {
  ModelState m;
  const std::int8_t group[] = {0, 1, -1, 1, -1, 1, 1};
  const std::int8_t valence[] = {0, 1, 1, 1, 1, 1, 1, -1};
  for (int f = 1; f <= 6; ++f) {
    m.GroupPattern[1][f] = group[f];
    m.GroupPattern[2][f] = static_cast<std::int8_t>(-group[f]);
    m.Memory[1][f] = group[f];
  }
  for (int f = 1; f <= 7; ++f) {
    m.ValencePattern[1][f] = valence[f];
    m.ValencePattern[2][f] = static_cast<std::int8_t>(-valence[f]);
    m.Memory[1][12 + f] = valence[f];
  }
  for (int k = 1; k <= 39; ++k) {
    // Blocks of 18, 8, 9 and 4 stimuli make up the 39.
    m.StimulusCategory[k] = k <= 18 ? 1 : k <= 26 ? 2 : k <= 35 ? 3 : 4;
    std::ranges::copy(m.Memory[1], m.Stimuli[k].begin());
  }
  return m;
}

TEST(OverallEvaluation, CorrelationOfOneStillCompletesTheRun) {
  ModelState m = EchoOnThePattern();
  MakeGroupProbes(m, m.buffers);
  GroupEchoes(m, m.buffers);
  // Checked first, since only a correlation of exactly 1 or -1 takes the run below to the ends of
  // the transform.
  ASSERT_EQ(EvaluationCorrelation(m, m.buffers, 1), 1.0);
  ASSERT_EQ(EvaluationCorrelation(m, m.buffers, 2), -1.0);

  ScriptedRandom rng;
  RecordingDrawing drawing;
  LinesLog log;
  RunContext<ScriptedRandom> run{m, rng, drawing, log, '.'};
  OverallEvaluation(run);
  CuedRecall(run);
  EndOfJob(run);
  ASSERT_EQ(log.lines.size(), 7u);
  EXPECT_EQ(log.lines[1], "  18.7150");
  EXPECT_EQ(log.lines[2], "  -18.7150");
  EXPECT_EQ(log.lines.back(), "       *");
  EXPECT_EQ(drawing.zA, -drawing.zB);
  EXPECT_TRUE(std::isfinite(drawing.zA));
}

TEST(OverallEvaluation, GroupBsCorrelationIsTheExactNegationOfAs) {
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    ModelState m;
    RandomSource rng(seed);
    DefaultValues(m, rng);
    for (int k = 1; k <= StimulusCount; ++k) {
      StoreTrace(m, k);
      for (int f = 1; f <= FeatureCount; ++f)
        if (rng.Random() < m.Parameters().loss) m.Memory[k][f] = 0;
    }
    MakeGroupProbes(m, m.buffers);
    GroupEchoes(m, m.buffers);
    const auto& echo = m.buffers.evaluationEcho;
    // The two group probes mirror each other and the cube keeps the sign, so each term of B's echo
    // is A's term negated. Rounding is symmetric in sign, which makes the sums exact negations
    // too.
    for (int j = 0; j < m.Parameters().valence_features; ++j) ASSERT_EQ(echo[2][j], -echo[1][j]);
    ASSERT_EQ(EvaluationCorrelation(m, m.buffers, 2), -EvaluationCorrelation(m, m.buffers, 1));
  }
}

TEST(OverallEvaluation, EchoOfZerosGivesZeroForBothGroups) {
  ModelState m = EchoOnThePattern();
  // The trace still answers the group probes through its group features, but the echo of its
  // emptied valence features is all zeros, so both correlations fall back to 0.
  for (int f = 13; f <= 19; ++f) m.Memory[1][f] = 0;
  ScriptedRandom rng;
  RecordingDrawing drawing;
  LinesLog log;
  RunContext<ScriptedRandom> run{m, rng, drawing, log, '.'};
  OverallEvaluation(run);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"  Overall Evaluation", "  0.0000", "  0.0000"}));
  EXPECT_EQ(drawing.calls, std::vector<std::string>{"DrawEvaluationBars"});
  EXPECT_EQ(rng.realDraws, 0u);
}

}  // namespace
}  // namespace quillane
