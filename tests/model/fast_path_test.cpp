#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/echo.h"
#include "model/encoding.h"
#include "model/evaluation.h"
#include "model/recall.h"
#include "model/stimulus_set.h"
#include "model/trace_layout.h"

// The measures compute with a faster layout of memory and the random source decides comparisons
// on integers; these tests hold them to the plain routines, bit for bit, over thousands of runs
// of designs whose sizes take every path of the layout.
namespace quillane {
namespace {

#ifndef QUILLANE_SEED_DIVISOR
#define QUILLANE_SEED_DIVISOR 1
#endif

struct Design {
  const char* name;
  ModelParameters parameters;
  int fullSeeds;
  int Seeds() const { return fullSeeds / QUILLANE_SEED_DIVISOR; }
};

ModelParameters With(void (*change)(ModelParameters&)) {
  ModelParameters p;
  change(p);
  return p;
}

// The standard design (its sizes compiled in); run-time sizes of bytes and of wider sums (more
// than 127 features); echoes of one block, of several and of every width up to a block; a
// single stimulus per group; other exponents.
const std::vector<Design>& Designs() {
  static const std::vector<Design> designs = {
      {"standard", {}, 3000},
      {"equal groups", With([](ModelParameters& p) {
         p.b_desirable = 18;
         p.b_undesirable = 8;
       }),
       300},
      {"wide blocks, exponent 5", With([](ModelParameters& p) {
         p.group_features = 15;
         p.group_noise = 0;
         p.valence_features = 9;
         p.valence_noise = 3;
         p.exponent = 5;
       }),
       300},
      {"narrow blocks, exponent 1", With([](ModelParameters& p) {
         p.group_features = 2;
         p.group_noise = 1;
         p.valence_features = 3;
         p.valence_noise = 0;
         p.a_desirable = 1;
         p.a_undesirable = 0;
         p.b_desirable = 0;
         p.b_undesirable = 1;
         p.exponent = 1;
         p.fade = 2;
       }),
       300},
      {"more than 127 features, exponent 15", With([](ModelParameters& p) {
         p.group_features = 9;
         p.group_noise = 64;
         p.valence_features = 50;
         p.valence_noise = 10;
         p.a_desirable = 30;
         p.exponent = 15;
       }),
       60},
      {"widths of four to one", With([](ModelParameters& p) {
         p.group_features = 4;
         p.valence_features = 12;
         p.a_desirable = 3;
         p.a_undesirable = 2;
         p.b_desirable = 2;
         p.b_undesirable = 1;
       }),
       300},
  };
  return designs;
}

// A stimulus set stored and forgotten as a run leaves it.
ModelState ForgottenSet(const ModelParameters& design, std::uint64_t seed) {
  ModelState m(design);
  RandomSource rng(seed);
  DefaultValues(m, rng);
  for (int k = 1; k <= design.StimulusCount(); ++k) StoreTrace(m, k);
  for (int k = 1; k <= design.StimulusCount(); ++k) ForgetTrace(m, k, rng);
  return m;
}

bool Same(double a, double b) {
  return a == b ? std::signbit(a) == std::signbit(b) : std::isnan(a) && std::isnan(b);
}

using Probe = std::vector<std::int8_t>;

// Activations of every probe against Activation, trace by trace; one coverage serves all probes,
// so a coverage kept from a probe that leaves out other features would show.
::testing::AssertionResult ActivationsAgree(const ModelState& m, const std::vector<Probe>& probes) {
  const int n = m.Parameters().StimulusCount();
  TraceColumns columns;
  columns.Fill(m.Memory, n);
  ActivationTable table;
  table.Build(m.Parameters().FeatureCount(), m.Parameters().exponent);
  ProbeCoverage coverage;
  std::vector<double> fast(static_cast<std::size_t>(n + 1));
  for (std::size_t i = 0; i < probes.size(); ++i) {
    ActivationsOf(columns, probes[i], coverage, table, n, fast);
    for (int k = 1; k <= n; ++k)
      if (!Same(fast[static_cast<std::size_t>(k)], Activation(m, probes[i], k)))
        return ::testing::AssertionFailure() << "probe " << i << ", trace " << k;
  }
  return ::testing::AssertionSuccess();
}

TEST(FastPath, ActivationsOfTheMeasuresProbesMatchActivation) {
  for (const Design& d : Designs()) {
    for (int seed = 0; seed < d.Seeds(); ++seed) {
      ModelState m = ForgottenSet(d.parameters, static_cast<std::uint64_t>(seed));
      MakeGroupProbes(m, m.buffers);
      MakeValenceProbes(m, m.buffers);
      std::vector<Probe> probes;
      for (int g : {1, 2, 1})
        probes.emplace_back(m.buffers.groupProbes[g].begin(), m.buffers.groupProbes[g].end());
      for (int k = 1; k <= d.parameters.StimulusCount(); ++k)
        probes.emplace_back(m.buffers.valenceProbes[k].begin(), m.buffers.valenceProbes[k].end());
      probes.push_back(probes.front());
      ASSERT_TRUE(ActivationsAgree(m, probes)) << d.name << ", seed " << seed;
    }
  }
}

// Probes of random signs and zeros, including ones that leave out every feature, against traces
// that may have lost everything: S = N = 0 as well.
TEST(FastPath, ActivationsOfAnyProbeMatchActivation) {
  RandomSource rng(99);
  for (const Design& d : Designs()) {
    const int features = d.parameters.FeatureCount();
    for (int round = 0; round < d.Seeds() / 15 + 1; ++round) {
      ModelState m = ForgottenSet(d.parameters, static_cast<std::uint64_t>(round));
      for (int k = 1; k <= d.parameters.StimulusCount(); k += 7) std::ranges::fill(m.Memory[k], 0);
      std::vector<Probe> probes(40, Probe(static_cast<std::size_t>(features + 1), 0));
      for (std::size_t i = 0; i < probes.size(); ++i)
        if (i != 5)
          for (int f = 1; f <= features; ++f)
            probes[i][static_cast<std::size_t>(f)] = static_cast<std::int8_t>(rng.Random(3) - 1);
      ASSERT_TRUE(ActivationsAgree(m, probes)) << d.name << ", round " << round;
    }
  }
}

::testing::AssertionResult EchoesAgree(const ModelState& m) {
  const ModelParameters& d = m.Parameters();
  const int n = d.StimulusCount();
  std::vector<double> a(static_cast<std::size_t>(n + 1));
  std::vector<double> plain(64);
  for (int g = 1; g <= 2; ++g) {
    ActivationsOf(m, m.buffers.groupProbes[g], a);
    EchoContent(m, a, d.ValenceFirst(), d.ValenceLast(), plain);
    for (int j = 0; j < d.valence_features; ++j)
      if (!Same(m.buffers.evaluationEcho[g][static_cast<std::size_t>(j)],
                plain[static_cast<std::size_t>(j)]))
        return ::testing::AssertionFailure() << "group " << g << ", feature " << j;
  }
  for (int k = 1; k <= n; ++k) {
    ActivationsOf(m, m.buffers.valenceProbes[k], a);
    EchoContent(m, a, d.GroupFirst(), d.GroupLast(), plain);
    for (int j = 0; j < d.group_features; ++j)
      if (!Same(m.buffers.recallEcho[k][static_cast<std::size_t>(j)],
                plain[static_cast<std::size_t>(j)]))
        return ::testing::AssertionFailure() << "probe " << k << ", feature " << j;
  }
  return ::testing::AssertionSuccess();
}

TEST(FastPath, MeasureEchoesMatchEchoContent) {
  for (const Design& d : Designs()) {
    for (int seed = 0; seed < d.Seeds(); ++seed) {
      ModelState m = ForgottenSet(d.parameters, static_cast<std::uint64_t>(seed));
      MakeGroupProbes(m, m.buffers);
      GroupEchoes(m, m.buffers);
      MakeValenceProbes(m, m.buffers);
      ValenceEchoes(m, m.buffers);
      ASSERT_TRUE(EchoesAgree(m)) << d.name << ", seed " << seed;
    }
  }
}

// The decision from A's correlation alone against the one from both correlations computed.
TEST(FastPath, RecalledGroupMatchesBothCorrelations) {
  for (const Design& d : Designs()) {
    for (int seed = 0; seed < d.Seeds(); ++seed) {
      ModelState m = ForgottenSet(d.parameters, static_cast<std::uint64_t>(seed));
      ASSERT_TRUE(GroupPatternsMirrored(m));
      MakeValenceProbes(m, m.buffers);
      ValenceEchoes(m, m.buffers);
      RandomSource draws(static_cast<std::uint64_t>(seed)), check(static_cast<std::uint64_t>(seed));
      for (int k = 1; k <= d.parameters.StimulusCount(); ++k) {
        const auto row = m.buffers.recallEcho[k];
        const double rA = RecallCorrelation(m, row, GroupA);
        const double rB = RecallCorrelation(m, row, GroupB);
        const int expected = rA > rB                ? GroupA
                             : rA < rB              ? GroupB
                             : check.Random() < 0.5 ? GroupA
                                                    : GroupB;
        ASSERT_EQ(RecalledGroup(m, row, draws), expected) << d.name << ", " << seed << ", " << k;
      }
    }
  }
}

TEST(FastPath, PatternsThatDoNotMirrorGetBothCorrelations) {
  ModelState m = ForgottenSet({}, 3);
  std::ranges::copy(m.GroupPattern[GroupA], m.GroupPattern[GroupB].begin());
  EXPECT_FALSE(GroupPatternsMirrored(m));
  std::array<double, 6> row{};
  for (int j = 0; j < 6; ++j) row[static_cast<std::size_t>(j)] = m.GroupPattern[GroupA][j + 1];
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
  const double limits[] = {
      0.0, 0.3, 0.5, std::nextafter(0.5, 0.0), std::nextafter(0.3, 1.0), 0x1.0p-53, 1.0, 0.1, 0.9};
  for (const double p : limits) {
    const Chance chance(p);
    RandomSource integer(7), real(7);
    for (int i = 0; i < 100000; ++i)
      ASSERT_EQ(integer.RandomBelow(chance), real.Random() < p) << p << " draw " << i;
    // The draw u * 2^-53 just below and at the threshold.
    const std::uint64_t t = chance.threshold;
    if (t > 0) {
      EXPECT_LT(static_cast<double>(t - 1) * 0x1.0p-53, p) << p;
    }
    EXPECT_GE(static_cast<double>(t) * 0x1.0p-53, p) << p;
  }
}

}  // namespace
}  // namespace quillane
