/*
 * Checks how a stimulus set is built: signs from random draws, then the group and valence
 * patterns, the shuffled order of categories and the stimuli made from all of these. Scripted
 * draws fix each sign in advance and let the tests count how many draws a step uses. A test over
 * many seeds checks the rules that must hold whatever is drawn. Patterns and order have to be in
 * the model before MakeStimuli runs, and positions, features and categories count from 1.
 */
#include "model/stimulus_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scripted_random.h"

namespace quillane {
namespace {

// Draws that give an acceptable pair of group patterns and a valence pattern at the first try.
const std::vector<double> AcceptedPrototypeDraws = {
    0.1, 0.5, 0.1, 0.5, 0.1, 0.1, 0.5, 0.1, 0.5, 0.1, 0.5, 0.5, 0.1, 0.5, 0.1, 0.5, 0.1, 0.5, 0.1};

TEST(RandomSign, HalfIsMinusOneAndBelowIsPlusOne) {
  ScriptedRandom rng({0.5, std::nextafter(0.5, 0.0), 0.0, 0.999});
  EXPECT_EQ(RandomSign(rng), -1);
  EXPECT_EQ(RandomSign(rng), 1);
  EXPECT_EQ(RandomSign(rng), 1);
  EXPECT_EQ(RandomSign(rng), -1);
}

TEST(MakePrototypes, RedrawsUntilPatternsAreNegatedAndNotConstant) {
  const double p = 0.1, n = 0.5;  // a plus sign and a minus sign
  // A group attempt uses 12 draws, six for each group, and is redrawn as a whole; a valence
  // attempt uses 7. Three attempts and two attempts make 36 + 14 = 50 draws.
  ScriptedRandom rng({
      p, p, p, n, n, n, p, p, p, p, n, n,  // group B not the negation of A
      p, p, p, p, p, p, n, n, n, n, n, n,  // negated but constant
      p, n, p, n, p, p, n, p, n, p, n, n,  // accepted
      p, p, p, p, p, p, p,                 // constant valence pattern
      p, n, p, p, n, n, p,                 // accepted
  });
  ModelState m;
  MakePrototypes(m, rng);
  EXPECT_EQ(rng.realDraws, 3u * 12 + 2 * 7);
  const std::int8_t groupA[] = {0, 1, -1, 1, -1, 1, 1};
  const std::int8_t valence[] = {0, 1, -1, 1, 1, -1, -1, 1};
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(m.GroupPattern[1][f], groupA[f]);
    EXPECT_EQ(m.GroupPattern[2][f], -groupA[f]);
  }
  for (int f = 1; f <= 7; ++f) {
    EXPECT_EQ(m.ValencePattern[1][f], valence[f]);
    // The second valence pattern is the negation of the first and uses no draws of its own.
    EXPECT_EQ(m.ValencePattern[2][f], -valence[f]);
  }
}

TEST(MakeStimulusOrder, AlwaysZeroSourceRotatesTheListTenTimes) {
  ScriptedRandom rng;
  ModelState m;
  MakeStimulusOrder(m, rng);
  // Ten passes of 38 draws each, with the bound falling from 38 to 1 within a pass.
  ASSERT_EQ(rng.integerArguments.size(), 380u);
  EXPECT_EQ(rng.integerArguments.front(), 38);
  EXPECT_EQ(rng.integerArguments[37], 1);
  std::vector<int> expected;
  // Each pass moves the first entry to the end. The list starts with 18 entries of category 1, so
  // after ten passes 8 of them are still in front and 10 are at the back.
  for (auto [category, count] : {std::pair{1, 8}, {2, 8}, {3, 9}, {4, 4}, {1, 10}})
    expected.insert(expected.end(), count, category);
  for (int k = 1; k <= 39; ++k)
    EXPECT_EQ(m.StimulusCategory[k], expected[k - 1]) << "position " << k;
}

TEST(MakeStimuli, CarryTheirCategorysPatternsAndDrawTheNoise) {
  ModelState m;
  ScriptedRandom setup;
  setup.reals = AcceptedPrototypeDraws;
  MakePrototypes(m, setup);
  MakeStimulusOrder(m, setup);
  // The first stimulus gets six minus signs as group noise (features 7 to 12) and seven plus signs
  // as valence noise (20 to 26). The 0.2 supplies the draws after the list runs out.
  ScriptedRandom noise({0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 0.2);
  MakeStimuli(m, noise);
  EXPECT_EQ(noise.realDraws, 39u * 13);
  for (int k = 1; k <= 39; ++k) {
    const Category c = m.StimulusCategory[k];
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(m.Stimuli[k][f], m.GroupPattern[GroupCode(c)][f]);
    for (int f = 13; f <= 19; ++f)
      EXPECT_EQ(m.Stimuli[k][f], m.ValencePattern[ValenceCode(c)][f - 12]);
  }
  for (int f = 7; f <= 12; ++f) EXPECT_EQ(m.Stimuli[1][f], -1);
  for (int f = 20; f <= 26; ++f) EXPECT_EQ(m.Stimuli[1][f], 1);
}

TEST(DefaultValues, HoldsItsInvariantsForManySeedsAndLeavesMemoryAlone) {
  ModelState m;
  // A marker that must survive all 300 rebuilds of the stimulus set.
  m.Memory[5][3] = -1;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    RandomSource rng(seed);
    DefaultValues(m, rng);
    int plusA = 0, plusV = 0;
    for (int f = 1; f <= 6; ++f) {
      ASSERT_EQ(m.GroupPattern[2][f], -m.GroupPattern[1][f]);
      plusA += m.GroupPattern[1][f] == 1;
    }
    for (int f = 1; f <= 7; ++f) {
      ASSERT_EQ(m.ValencePattern[2][f], -m.ValencePattern[1][f]);
      plusV += m.ValencePattern[1][f] == 1;
    }
    // At least one sign of each kind means that the pattern is not constant: 1 to 5 plus signs
    // among six features, 1 to 6 among seven.
    EXPECT_GE(plusA, 1);
    EXPECT_LE(plusA, 5);
    EXPECT_GE(plusV, 1);
    EXPECT_LE(plusV, 6);
    // Five slots let categories 1 to 4 index directly; slot 0 stays unused.
    int counts[5] = {};
    for (int k = 1; k <= 39; ++k) ++counts[m.StimulusCategory[k]];
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(counts[c], PresentedCounts[c]);
    for (int k = 1; k <= 39; ++k)
      for (int f = 1; f <= 26; ++f) ASSERT_TRUE(m.Stimuli[k][f] == 1 || m.Stimuli[k][f] == -1);
  }
  EXPECT_EQ(m.Memory[5][3], -1);
}

TEST(DefaultValues, ReseedsBeforeDrawing) {
  ScriptedRandom rng;
  rng.reals = AcceptedPrototypeDraws;
  ModelState m;
  DefaultValues(m, rng);
  EXPECT_EQ(rng.randomizes, 1);
  // With patterns accepted at the first try this is 12 + 7 + 507 = 526 draws, so a single redraw
  // would show.
  EXPECT_EQ(rng.realDraws, 12u + 7 + 39 * 13);
  EXPECT_EQ(rng.integerArguments.size(), 380u);
}

}  // namespace
}  // namespace quillane
