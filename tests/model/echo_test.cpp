/*
 * Checks the steps from a probe to an echo and on to a correlation: similarity of probe and trace,
 * its power as the activation, and the sum over traces weighted by activation. The fixture stores
 * a full seeded set with nothing lost, so tests that need lost features zero them in memory
 * themselves. The power and correlation tests need no model.
 */
#include "model/echo.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "feature_rows_helpers.h"
#include "model/encoding.h"
#include "model/evaluation.h"
#include "model/recall.h"
#include "model/stimulus_set.h"

namespace quillane {
namespace {

class EchoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RandomSource rng(11);
    DefaultValues(m, rng);
    for (int k = 1; k <= StimulusCount; ++k) StoreTrace(m, k);
    MakeGroupProbes(m, m.buffers);
    MakeValenceProbes(m, m.buffers);
  }
  test::Vector GroupProbe(int g) const { return test::Copy(m.buffers.groupProbes[g]); }
  test::Vector ValenceProbe(int k) const { return test::Copy(m.buffers.valenceProbes[k]); }
  // The scan has no upper bound, so the group asked for must occur among the stimuli.
  int FirstOfGroup(int group) const {
    for (int k = 1;; ++k)
      if (GroupCode(m.StimulusCategory[k]) == group) return k;
  }
  ModelState m;
};

TEST_F(EchoTest, SimilarityAndActivationCases) {
  const int a = FirstOfGroup(GroupA);
  const int b = FirstOfGroup(GroupB);
  test::Vector withZeros = test::Copy(m.Memory[a]);
  withZeros[3] = 0;
  withZeros[20] = 0;
  test::Assign(m.Memory[a], withZeros);
  test::Vector negation;
  for (const std::int8_t v : withZeros) negation.push_back(static_cast<std::int8_t>(-v));

  ModelState lost8 = m;  // trace b lost 8 features outside the group features
  for (int f = 7; f <= 14; ++f) lost8.Memory[b][f] = 0;
  ModelState lostGroup = m;  // trace b lost all six group features
  for (int f = 1; f <= 6; ++f) lostGroup.Memory[b][f] = 0;

  struct Case {
    const char* name;
    const ModelState& model;
    test::Vector probe;
    int k;
    double similarity;
    double activation;
  };
  // Features that are zero in both probe and trace leave the divisor. The first probe therefore
  // still scores 24 / 24, and losing 8 features outside the group raises 6 / 26 to 6 / 18.
  // Activation is the cube, so 1 / 3 becomes 1 / 27 and the sign survives.
  const Case cases[] = {
      {"probe equal to the trace", m, withZeros, a, 1.0, 1.0},
      {"probe the negation of the trace", m, negation, a, -1.0, -1.0},
      {"group probe, own intact group", m, GroupProbe(GroupB), b, 6.0 / 26, 0.012289485662266729},
      {"group probe, other group", m, GroupProbe(GroupA), b, -6.0 / 26, -0.012289485662266729},
      {"group probe, 8 lost elsewhere", lost8, GroupProbe(GroupB), b, 1.0 / 3, 1.0 / 27},
      {"group probe, group features lost", lostGroup, GroupProbe(GroupB), b, 0.0, 0.0},
      {"valence probe, own intact trace", m, ValenceProbe(b), b, 14.0 / 26, 0.1561219845243514},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Similarity(c.model, c.probe, c.k), c.similarity) << c.name;
    EXPECT_DOUBLE_EQ(Activation(c.model, c.probe, c.k), c.activation) << c.name;
  }
}

// The power is a product of the similarity with itself, left to right: the cube is (s * s) * s.
TEST(Power, IsARepeatedProductFromTheLeft) {
  // Equality is exact because rounding depends on how the factors are grouped; another order could
  // differ in the last bit.
  for (int s = -FeatureCount; s <= FeatureCount; ++s) {
    const double similarity = SimilarityRatio(s, FeatureCount);
    EXPECT_EQ(Power(similarity, 1), similarity);
    EXPECT_EQ(Power(similarity, 3), (similarity * similarity) * similarity);
    for (int e = 5; e <= 15; e += 2)
      EXPECT_EQ(Power(similarity, e), (Power(similarity, e - 2) * similarity) * similarity);
  }
}

TEST_F(EchoTest, LostFeatureAddsNothingToTheEcho) {
  std::vector<double> activations(StimulusCount + 1, 0.0);
  activations[1] = 0.75;
  // Feature 13 is lost from every trace and sums to 0. For feature 14 only trace 1 is active,
  // which gives 0.75 * 1.
  for (int k = 1; k <= StimulusCount; ++k) m.Memory[k][13] = 0;
  m.Memory[1][14] = 1;
  std::array<double, 2> echo{};
  EchoContent(m, activations, 13, 14, echo);
  EXPECT_EQ(echo[0], 0.0);
  EXPECT_EQ(echo[1], 0.75);
}

TEST(PatternCorrelation, CasesAndGuard) {
  const std::vector<std::int8_t> p = {1, -1, -1, 1, 1, -1, 1};
  std::vector<double> same(p.begin(), p.end()), negated, zeros(7, 0.0), affine, constant(7, 2.5);
  for (auto v : p) {
    negated.push_back(-v);
    affine.push_back(0.3 * v + 4.0);
  }
  EXPECT_DOUBLE_EQ(PatternCorrelation(same, p), 1.0);
  EXPECT_DOUBLE_EQ(PatternCorrelation(negated, p), -1.0);
  // A flat echo has no variance to divide by; the result is then 0, not NaN.
  EXPECT_EQ(PatternCorrelation(zeros, p), 0.0);
  EXPECT_EQ(PatternCorrelation(constant, p), 0.0);
  // Scaling by 0.3 and shifting by 4 change a correlation only by rounding, hence the tolerance.
  EXPECT_NEAR(PatternCorrelation(affine, p), 1.0, 1e-12);
}

}  // namespace
}  // namespace quillane
