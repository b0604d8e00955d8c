#include "kernel/lockstep_kernel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/activation_tables.h"
#include "run/seeded_run.h"

// The lockstep kernel against the plain single-run path, bit for bit, on every instruction set
// it is compiled for that this processor runs.
namespace quillane::kernel {
namespace {

// Runs per seed range of the identity test: fewer in builds without optimisation.
std::uint64_t IdentityRuns() {
  if (const char* runs = std::getenv("QUILLANE_IDENTITY_RUNS"))
    return std::strtoull(runs, nullptr, 10);
  return QUILLANE_IDENTITY_RUNS;
}

::testing::AssertionResult Same(const RunResults& kernel, const RunResults& plain) {
  if (std::bit_cast<std::uint64_t>(kernel.z[0]) == std::bit_cast<std::uint64_t>(plain.z[0]) &&
      std::bit_cast<std::uint64_t>(kernel.z[1]) == std::bit_cast<std::uint64_t>(plain.z[1]) &&
      kernel.counts == plain.counts && kernel.faded == plain.faded)
    return ::testing::AssertionSuccess();
  auto describe = [](const RunResults& r) {
    return std::to_string(r.z[0]) + " " + std::to_string(r.z[1]) + " counts " +
           std::to_string(r.counts[1][1]) + " " + std::to_string(r.counts[1][2]) + " " +
           std::to_string(r.counts[2][1]) + " " + std::to_string(r.counts[2][2]) + " faded " +
           std::to_string(r.faded);
  };
  return ::testing::AssertionFailure()
         << "kernel " << describe(kernel) << ", plain " << describe(plain);
}

RunResults PlainRun(std::uint64_t seed) {
  static ModelState model;
  NullLog log;
  return RunWithSeed(model, seed, log);
}

// The state a plain run with this seed has after forgetting, and its generator at that point.
ModelState PlainAfterForgetting(std::uint64_t seed, RandomSource& rng) {
  ModelState m;
  DefaultValues(m, rng);
  for (int k = 1; k <= StimulusCount; ++k) StoreTrace(m, k);
  for (int k = 1; k <= StimulusCount; ++k) ForgetTrace(m, k, rng);
  (void)seed;
  return m;
}

// The plain measures of a state, ties drawn from the stream of tieSeed; the faded traces counted
// as forgetting counts them.
RunResults PlainMeasures(ModelState m, std::uint64_t tieSeed, int* tieDraws = nullptr) {
  struct CountingSource : RandomSource {
    using RandomSource::RandomSource;
    double Random() {
      ++draws;
      return RandomSource::Random();
    }
    std::int32_t Random(std::int32_t n) { return RandomSource::Random(n); }
    bool RandomBelow(double p) {
      ++draws;
      return RandomSource::RandomBelow(p);
    }
    int draws = 0;
  } rng(tieSeed);
  NullDrawing drawing;
  NullLog log;
  RunContext<CountingSource, NullDrawing, NullLog> run{m, rng, drawing, log};
  RunResults results;
  results.z = OverallEvaluation(run);
  results.counts = CuedRecall(run);
  for (int k = 1; k <= StimulusCount; ++k) results.faded += IsFaded(LostFeatures(m.Memory[k]));
  if (tieDraws) *tieDraws = rng.draws;
  return results;
}

class KernelOnEachTarget : public ::testing::TestWithParam<KernelTarget> {
 protected:
  void SetUp() override { UseKernelTarget(GetParam().id); }
  void TearDown() override { UseKernelTarget(0); }
};

TEST_P(KernelOnEachTarget, RunsOnTheTargetItIsGiven) {
  EXPECT_EQ(ActiveKernelTarget(), GetParam().name);
}

// Run i of a block is the single run with seed first + i: from 0, from a large seed, and across
// 2^64 - 1 to 0.
TEST_P(KernelOnEachTarget, RunsAreTheSingleRunsOfTheirSeeds) {
  const std::uint64_t runs = IdentityRuns();
  LockstepKernel kernel;
  std::vector<RunResults> results(1024);
  for (const std::uint64_t first :
       {std::uint64_t{0}, std::uint64_t{12345678901234567}, std::uint64_t{0} - runs / 2}) {
    for (std::uint64_t done = 0; done < runs; done += results.size()) {
      const auto block =
          std::span(results).first(std::min<std::uint64_t>(results.size(), runs - done));
      kernel.Run(first + done, block);
      for (std::size_t i = 0; i < block.size(); ++i)
        ASSERT_TRUE(Same(block[i], PlainRun(first + done + i))) << "seed " << first + done + i;
    }
  }
}

// Blocks shorter than a group of lanes, and ones that end in a partial group, give the same runs.
TEST_P(KernelOnEachTarget, BlocksOfAnyLengthGiveTheSameRuns) {
  LockstepKernel kernel;
  std::vector<RunResults> whole(200);
  kernel.Run(77, whole);
  for (const std::size_t length : {0u, 1u, 2u, 3u, 7u, 9u, 17u, 199u}) {
    std::vector<RunResults> part(length);
    kernel.Run(77, part);
    for (std::size_t i = 0; i < length; ++i)
      ASSERT_TRUE(Same(part[i], whole[i])) << "block of " << length << ", run " << i;
  }
}

TEST_P(KernelOnEachTarget, DrawnRunsAreThePlainStatesAfterForgetting) {
  LockstepKernel kernel;
  std::vector<PackedRun> drawn(300);
  const std::uint64_t first = std::uint64_t{0} - 150;
  kernel.Draw(first, drawn);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    RandomSource rng(first + i);
    const ModelState plain = PlainAfterForgetting(first + i, rng);
    const ModelState unpacked = Unpack(drawn[i]);
    ASSERT_EQ(unpacked.GroupPattern, plain.GroupPattern) << i;
    ASSERT_EQ(unpacked.ValencePattern, plain.ValencePattern) << i;
    ASSERT_EQ(unpacked.StimulusCategory, plain.StimulusCategory) << i;
    ASSERT_EQ(unpacked.Stimuli, plain.Stimuli) << i;
    ASSERT_EQ(unpacked.Memory, plain.Memory) << i;
  }
}

// With every trace emptied each behaviour is a tie, so recall draws 39 times from where the run's
// own stream stands after forgetting.
TEST_P(KernelOnEachTarget, TiesContinueTheRunsOwnStream) {
  LockstepKernel kernel;
  std::vector<PackedRun> drawn(40);
  kernel.Draw(5000, drawn);
  std::vector<RunResults> measured(drawn.size());
  for (auto& run : drawn) run.kept.fill(0);
  kernel.Measure(drawn, measured);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    RandomSource rng(5000 + i);
    ModelState m = PlainAfterForgetting(5000 + i, rng);
    for (int k = 1; k <= StimulusCount; ++k) m.Memory[k] = FeatureVector{};
    NullDrawing drawing;
    NullLog log;
    RunContext<RandomSource, NullDrawing, NullLog> run{m, rng, drawing, log};
    const RecallCounts plain = CuedRecall(run);
    EXPECT_EQ(measured[i].counts, plain) << i;
    EXPECT_EQ(measured[i].faded, StimulusCount) << i;
  }
}

// States a natural run practically never reaches, each measured by the kernel and by the plain
// measures: empty memory (every correlation guarded to 0), a single surviving trace (evaluation
// echoes on the pattern, so r = +-1 and the clamp), two traces whose recall echoes cancel to a
// correlation of exactly 0 with a non-zero spread, and memories that lost nearly everything.
struct CraftedState {
  std::string name;
  ModelState m;
};

ModelState NaturalState(std::uint64_t seed) {
  RandomSource rng(seed);
  return PlainAfterForgetting(seed, rng);
}

void KeepOnly(ModelState& m, const std::vector<std::pair<int, std::vector<int>>>& kept) {
  ModelState emptied = m;
  for (int k = 1; k <= StimulusCount; ++k) emptied.Memory[k] = FeatureVector{};
  for (const auto& [k, features] : kept)
    for (const int f : features) emptied.Memory[k][f] = m.Stimuli[k][f];
  m = emptied;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> features;
  for (int f = first; f <= last; ++f) features.push_back(f);
  return features;
}

// Traces a (group A) and b (group B) of the same valence keep one group feature each, of the same
// pattern sign, and their whole valence half, made equal: every probe meets both alike, so each
// recall row is (a, -a) on those two features: its mean is 0 and the covariance exactly 0.
ModelState CancellingPair(std::uint64_t seed) {
  ModelState m = NaturalState(seed);
  int a = 0, b = 0;
  for (int k = 1; k <= StimulusCount && !b; ++k)
    for (int l = 1; l <= StimulusCount && !b; ++l)
      if (GroupCode(m.StimulusCategory[k]) == GroupA &&
          GroupCode(m.StimulusCategory[l]) == GroupB &&
          ValenceCode(m.StimulusCategory[k]) == ValenceCode(m.StimulusCategory[l]))
        a = k, b = l;
  int f1 = 1, f2 = 2;
  while (m.GroupPattern[GroupA][f2] != m.GroupPattern[GroupA][f1]) ++f2;
  for (int f = ValenceNoiseFirst; f <= ValenceNoiseLast; ++f) m.Stimuli[b][f] = m.Stimuli[a][f];
  std::vector<int> keptA = Range(ValenceFirst, ValenceNoiseLast), keptB = keptA;
  keptA.push_back(f1);
  keptB.push_back(f2);
  KeepOnly(m, {{a, keptA}, {b, keptB}});
  return m;
}

std::vector<CraftedState> CraftedStates() {
  std::vector<CraftedState> states;
  for (std::uint64_t seed = 0; seed < 4; ++seed) {
    ModelState empty = NaturalState(seed);
    KeepOnly(empty, {});
    states.push_back({"empty memory " + std::to_string(seed), empty});
    ModelState single = NaturalState(seed);
    KeepOnly(single, {{1 + static_cast<int>(seed) * 9, Range(1, FeatureCount)}});
    states.push_back({"one whole trace " + std::to_string(seed), single});
    states.push_back({"cancelling pair " + std::to_string(seed), CancellingPair(seed)});
  }
  RandomSource rng(2024);
  for (std::uint64_t seed = 100; seed < 160; ++seed) {
    ModelState sparse = NaturalState(seed);
    for (int k = 1; k <= StimulusCount; ++k)
      for (int f = 1; f <= FeatureCount; ++f)
        if (rng.Random() < 0.93) sparse.Memory[k][f] = 0;
    states.push_back({"sparse memory " + std::to_string(seed), sparse});
  }
  return states;
}

TEST_P(KernelOnEachTarget, CraftedTiesAndClampsMatchThePlainMeasures) {
  LockstepKernel kernel;
  int ties = 0, clamps = 0, spreadTies = 0;
  for (const auto& [name, m] : CraftedStates()) {
    const std::uint64_t tieSeed = 31;
    const auto packed = Pack(m, tieSeed);
    ASSERT_TRUE(packed) << name;
    RunResults measured;
    kernel.Measure(std::span(&*packed, 1), std::span(&measured, 1));
    int draws = 0;
    const RunResults plain = PlainMeasures(m, tieSeed, &draws);
    EXPECT_TRUE(Same(measured, plain)) << name;
    ties += draws;
    clamps += std::abs(plain.z[0]) == FisherZ(1.0);
    spreadTies += name.starts_with("cancelling") && draws == StimulusCount;
  }
  // The crafted states do reach the paths they are made for.
  EXPECT_GT(ties, 0);
  EXPECT_GT(clamps, 0);
  EXPECT_GT(spreadTies, 0);
}

// ---------------------------------------------------------------- other parameters

std::vector<PackedRun> Drawn(const KernelParameters& p, std::uint64_t first, std::size_t count) {
  LockstepKernel kernel(p);
  std::vector<PackedRun> runs(count);
  kernel.Draw(first, runs);
  return runs;
}

std::vector<RunResults> Results(const KernelParameters& p, std::uint64_t first, std::size_t count) {
  LockstepKernel kernel(p);
  std::vector<RunResults> results(count);
  kernel.Run(first, results);
  return results;
}

TEST_P(KernelOnEachTarget, LossZeroLosesNothing) {
  const KernelParameters p{.loss = 0};
  for (const PackedRun& run : Drawn(p, 40, 50))
    for (int k = 0; k < StimulusCount; ++k) ASSERT_EQ(run.kept[k], AllFeatures);
  for (const RunResults& r : Results(p, 40, 50)) EXPECT_EQ(r.faded, 0);
}

// Every feature is lost, so every trace fades, both echoes are empty (z = 0), and every
// attribution is a tie decided by the next draw after the run's forgetting draws.
TEST_P(KernelOnEachTarget, LossOneFadesEverythingAndTiesEveryAttribution) {
  const KernelParameters p{.loss = 1};
  const auto results = Results(p, 900, 50);
  for (std::size_t i = 0; i < results.size(); ++i) {
    ModelState m;
    RandomSource rng(900 + i);
    DefaultValues(m, rng);
    for (int draw = 0; draw < StimulusCount * FeatureCount; ++draw) rng.Random();
    RecallCounts counts{};
    for (int k = 1; k <= StimulusCount; ++k)
      ++counts[rng.Random() < 0.5 ? GroupA : GroupB][ValenceCode(m.StimulusCategory[k])];
    EXPECT_EQ(results[i].z, (std::array<double, 2>{0.0, 0.0})) << i;
    EXPECT_EQ(results[i].faded, StimulusCount) << i;
    EXPECT_EQ(results[i].counts, counts) << i;
  }
}

// A trace is faded when it lost more features than the threshold: none can lose more than 26,
// and with threshold 0 every trace that lost anything fades.
TEST_P(KernelOnEachTarget, FadeCountsTracesThatLostMoreThanIt) {
  const auto drawn = Drawn({}, 3, 60);
  for (const int fade : {0, 8, 25, 26}) {
    const auto results = Results({.fade = fade}, 3, 60);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      int faded = 0;
      for (int k = 0; k < StimulusCount; ++k)
        faded += FeatureCount - std::popcount(drawn[i].kept[k]) > fade;
      ASSERT_EQ(results[i].faded, faded) << "fade " << fade << ", run " << i;
    }
  }
  for (const RunResults& r : Results({.fade = FeatureCount}, 3, 60)) EXPECT_EQ(r.faded, 0);
}

// Without passes the categories stay in their blocks, and the stimuli draw their noise right
// after the patterns, as the plain routines do when nothing is exchanged.
TEST_P(KernelOnEachTarget, NoShufflePassesLeaveTheCategoriesInBlocks) {
  const auto drawn = Drawn({.shufflePasses = 0}, 600, 40);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    ModelState plain;
    RandomSource rng(600 + i);
    MakePrototypes(plain, rng);
    int position = 1;
    for (Category c = 1; c <= 4; ++c)
      for (int n = 0; n < PresentedCounts[c]; ++n) plain.StimulusCategory[position++] = c;
    MakeStimuli(plain, rng);
    for (int k = 1; k <= StimulusCount; ++k) StoreTrace(plain, k);
    for (int k = 1; k <= StimulusCount; ++k) ForgetTrace(plain, k, rng);
    const ModelState unpacked = Unpack(drawn[i]);
    ASSERT_EQ(unpacked.StimulusCategory, plain.StimulusCategory) << i;
    ASSERT_EQ(unpacked.Stimuli, plain.Stimuli) << i;
    ASSERT_EQ(unpacked.Memory, plain.Memory) << i;
  }
}

TEST_P(KernelOnEachTarget, TheExponentChangesTheMeasures) {
  const auto cube = Results({}, 1, 200);
  for (const int exponent : {1, 15}) {
    const auto other = Results({.exponent = exponent}, 1, 200);
    int differ = 0;
    for (std::size_t i = 0; i < cube.size(); ++i) differ += other[i].z != cube[i].z;
    EXPECT_GT(differ, 100) << exponent;
  }
}

std::string TargetName(const ::testing::TestParamInfo<KernelTarget>& info) {
  return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(Targets, KernelOnEachTarget, ::testing::ValuesIn(AvailableKernelTargets()),
                         TargetName);

// The exponent is a product of the similarity with itself, left to right.
TEST(KernelParameters, ThePowerIsARepeatedProduct) {
  for (int s = -FeatureCount; s <= FeatureCount; ++s) {
    const double similarity = SimilarityRatio(s, FeatureCount);
    EXPECT_EQ(Power(similarity, 1), similarity);
    EXPECT_EQ(Power(similarity, 3), Cube(similarity));
    for (int e = 5; e <= MaxExponent; e += 2)
      EXPECT_EQ(Power(similarity, e), (Power(similarity, e - 2) * similarity) * similarity);
  }
}

TEST(KernelParameters, OutOfRangeValuesAreRefused) {
  const KernelParameters refused[] = {
      {.loss = -0.1},        {.loss = 1.5},         {.loss = std::nan("")}, {.exponent = 0},
      {.exponent = 2},       {.exponent = 17},      {.fade = -1},           {.fade = 27},
      {.shufflePasses = -1}, {.shufflePasses = 101}};
  for (const KernelParameters& p : refused) EXPECT_THROW(LockstepKernel{p}, std::invalid_argument);
  for (const KernelParameters& p :
       {KernelParameters{.loss = 0, .exponent = 1, .fade = 0, .shufflePasses = 0},
        KernelParameters{.loss = 1, .exponent = 15, .fade = 26, .shufflePasses = 100}})
    EXPECT_NO_THROW(LockstepKernel{p});
}

TEST(KernelTargets, IncludeThePortableOneAndTheBestComesFirst) {
  const auto targets = AvailableKernelTargets();
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets.front().name, ActiveKernelTarget());
  EXPECT_TRUE(targets.back().name == "SCALAR" || targets.back().name == "EMU128");
}

}  // namespace
}  // namespace quillane::kernel
