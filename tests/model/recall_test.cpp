/*
 * Checks that a recalled echo goes to the group whose pattern it correlates with more strongly,
 * and that a random draw decides only when the two are equal.
 */
#include "model/recall.h"

#include <gtest/gtest.h>

#include <cmath>

#include "recording_drawing.h"
#include "run/experiment.h"
#include "scripted_random.h"

namespace quillane {
namespace {

ModelState SeededSet(std::uint64_t seed) {
  ModelState m;
  RandomSource rng(seed);
  DefaultValues(m, rng);
  return m;
}

TEST(RecalledGroup, FollowsTheStrongerCorrelationWithoutDrawing) {
  const ModelState m = SeededSet(5);
  std::array<double, 6> likeA{}, likeB{};
  for (int j = 0; j < 6; ++j) {
    // The echo part counts from 0 and the pattern from 1, hence j + 1.
    likeA[j] = 0.2 * m.GroupPattern[1][j + 1];
    likeB[j] = -likeA[j];
  }
  ScriptedRandom rng;
  EXPECT_EQ(RecalledGroup(m, likeA, rng), GroupA);
  EXPECT_EQ(RecalledGroup(m, likeB, rng), GroupB);
  EXPECT_EQ(rng.realDraws, 0u);
}

TEST(RecallTally, TiesAreDrawnAndHalfGoesToGroupB) {
  ModelState m = SeededSet(6);
  m.buffers.recallEcho.Fill(0.0);
  // The first draw, 0.5, goes to group B. The second, just below it, and the zeros that follow go
  // to group A, which gives 1 against 38.
  ScriptedRandom rng({0.5, std::nextafter(0.5, 0.0)}, 0.0);
  NullDrawing drawing;
  LinesLog log;
  RunContext<ScriptedRandom> run{m, rng, drawing, log};
  const RecallCounts counts = RecallTally(run);
  EXPECT_EQ(rng.realDraws, 39u);
  const int v1 = ValenceCode(m.StimulusCategory[1]);
  EXPECT_EQ(counts[GroupB][v1], 1);
  EXPECT_EQ(counts[GroupA][1] + counts[GroupA][2], 38);
}

}  // namespace
}  // namespace quillane
