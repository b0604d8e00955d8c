#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/encoding.h"
#include "model/evaluation.h"
#include "model/recall.h"
#include "model/stimulus_set.h"
#include "model/trace_layout.h"

// The measures compute with a faster layout of memory and the random source decides comparisons
// on integers; these tests hold them to the plain routines, bit for bit, over thousands of runs.
namespace quillane {
namespace {

constexpr int Seeds = 3000;

// A stimulus set stored and forgotten as a run leaves it.
ModelState ForgottenSet(std::uint64_t seed) {
  ModelState m;
  RandomSource rng(seed);
  DefaultValues(m, rng);
  for (int k = 1; k <= StimulusCount; ++k) StoreTrace(m, k);
  for (int k = 1; k <= StimulusCount; ++k) ForgetTrace(m, k, rng);
  return m;
}

bool Same(double a, double b) {
  return a == b ? std::signbit(a) == std::signbit(b) : std::isnan(a) && std::isnan(b);
}

// Activations of every probe against Activation, trace by trace; one coverage serves all probes,
// so a coverage kept from a probe that leaves out other features would show.
::testing::AssertionResult ActivationsAgree(const ModelState& m,
                                            const std::vector<FeatureVector>& probes) {
  const TraceColumns columns(m);
  ProbeCoverage coverage;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    TraceValues fast;
    ActivationsOf(columns, probes[i], coverage, fast);
    for (int k = 1; k <= StimulusCount; ++k)
      if (!Same(fast[k], Activation(m, probes[i], k)))
        return ::testing::AssertionFailure() << "probe " << i << ", trace " << k;
  }
  return ::testing::AssertionSuccess();
}

TEST(FastPath, ActivationsOfTheMeasuresProbesMatchActivation) {
  for (std::uint64_t seed = 0; seed < Seeds; ++seed) {
    const ModelState m = ForgottenSet(seed);
    GroupProbes group;
    MakeGroupProbes(m, group);
    ValenceProbes valence;
    MakeValenceProbes(m, valence);
    std::vector<FeatureVector> probes = {group[1], group[2]};
    probes.insert(probes.end(), valence.begin() + 1, valence.end());
    probes.push_back(group[1]);
    ASSERT_TRUE(ActivationsAgree(m, probes)) << "seed " << seed;
  }
}

// Probes of random signs and zeros, including ones that leave out every feature, against traces
// that may have lost everything: S = N = 0 as well.
TEST(FastPath, ActivationsOfAnyProbeMatchActivation) {
  RandomSource rng(99);
  for (int round = 0; round < 200; ++round) {
    ModelState m = ForgottenSet(static_cast<std::uint64_t>(round));
    for (int k = 1; k <= StimulusCount; k += 7) m.Memory[k] = FeatureVector{};
    std::vector<FeatureVector> probes(40);
    for (auto& probe : probes)
      for (int f = 1; f <= FeatureCount; ++f)
        probe[f] = static_cast<std::int8_t>(rng.Random(3) - 1);
    probes[5] = FeatureVector{};
    ASSERT_TRUE(ActivationsAgree(m, probes)) << "round " << round;
  }
}

TEST(FastPath, MeasureEchoesMatchEchoContent) {
  for (std::uint64_t seed = 0; seed < Seeds; ++seed) {
    const ModelState m = ForgottenSet(seed);
    GroupProbes group;
    MakeGroupProbes(m, group);
    EvaluationEcho evaluation;
    GroupEchoes(m, group, evaluation);
    for (int g = 1; g <= 2; ++g) {
      TraceValues a;
      ActivationsOf(m, group[g], a);
      std::array<double, ValenceFeatureCount> plain;
      EchoContent(m, a, ValenceFirst, ValenceLast, plain);
      for (int j = 0; j < ValenceFeatureCount; ++j)
        ASSERT_TRUE(Same(evaluation[g][j], plain[j])) << seed << " group " << g;
    }
    ValenceProbes valence;
    MakeValenceProbes(m, valence);
    RecallEcho recall;
    ValenceEchoes(m, valence, recall);
    for (int k = 1; k <= StimulusCount; ++k) {
      TraceValues a;
      ActivationsOf(m, valence[k], a);
      RecallEchoRow plain;
      EchoContent(m, a, GroupFirst, GroupLast, plain);
      for (int j = 0; j < GroupFeatureCount; ++j)
        ASSERT_TRUE(Same(recall[k][j], plain[j])) << seed << " probe " << k;
    }
  }
}

// The decision from A's correlation alone against the one from both correlations computed.
TEST(FastPath, RecalledGroupMatchesBothCorrelations) {
  for (std::uint64_t seed = 0; seed < Seeds; ++seed) {
    const ModelState m = ForgottenSet(seed);
    ASSERT_TRUE(GroupPatternsMirrored(m));
    ValenceProbes probes;
    MakeValenceProbes(m, probes);
    RecallEcho echo;
    ValenceEchoes(m, probes, echo);
    RandomSource draws(seed), check(seed);
    for (int k = 1; k <= StimulusCount; ++k) {
      const double rA = RecallCorrelation(m, echo[k], GroupA);
      const double rB = RecallCorrelation(m, echo[k], GroupB);
      const int expected = rA > rB                ? GroupA
                           : rA < rB              ? GroupB
                           : check.Random() < 0.5 ? GroupA
                                                  : GroupB;
      ASSERT_EQ(RecalledGroup(m, echo[k], draws), expected) << seed << " behaviour " << k;
    }
  }
}

TEST(FastPath, PatternsThatDoNotMirrorGetBothCorrelations) {
  ModelState m = ForgottenSet(3);
  m.GroupPattern[GroupB] = m.GroupPattern[GroupA];
  EXPECT_FALSE(GroupPatternsMirrored(m));
  RecallEchoRow row{};
  for (int j = 0; j < GroupFeatureCount; ++j) row[j] = m.GroupPattern[GroupA][j + 1];
  // Both patterns fit the row equally well: a tie, settled by a draw of 0.6 for group B.
  struct Fixed {
    int draws = 0;
    void Randomize() {}
    double Random() {
      ++draws;
      return 0.6;
    }
    std::int32_t Random(std::int32_t) { return 0; }
  } rng;
  EXPECT_EQ(RecalledGroup(m, row, rng), GroupB);
  EXPECT_EQ(rng.draws, 1);
}

TEST(RandomBelow, DecidesAsTheRealDraw) {
  const double limits[] = {0.0,       0.3, 0.5, std::nextafter(0.5, 0.0), std::nextafter(0.3, 1.0),
                           0x1.0p-53, 1.0};
  for (const double p : limits) {
    RandomSource integer(7), real(7);
    for (int i = 0; i < 100000; ++i)
      ASSERT_EQ(integer.RandomBelow(p), real.Random() < p) << p << " draw " << i;
    // The draw u * 2^-53 just below and at the threshold.
    const std::uint64_t t = RandomSource::DrawThreshold(p);
    if (t > 0) {
      EXPECT_LT(static_cast<double>(t - 1) * 0x1.0p-53, p) << p;
    }
    EXPECT_GE(static_cast<double>(t) * 0x1.0p-53, p) << p;
  }
}

}  // namespace
}  // namespace quillane
