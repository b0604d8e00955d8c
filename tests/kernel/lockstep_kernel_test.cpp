#include "kernel/lockstep_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "counting_source.h"
#include "model/parameter_table.h"
#include "run/seeded_run.h"

// The lockstep kernel against the plain single-run path, bit for bit, on every instruction set
// it is compiled for that this processor runs, for designs of its sizes with any loss, exponent,
// fade and number of shuffle passes.
namespace quillane::kernel {
namespace {

// Runs per seed range of the identity test: fewer in builds without optimisation.
std::uint64_t IdentityRuns() {
  if (const char* runs = std::getenv("QUILLANE_IDENTITY_RUNS"))
    return std::strtoull(runs, nullptr, 10);
  return QUILLANE_IDENTITY_RUNS;
}

std::string Describe(const ModelParameters& d) {
  return "loss " + std::to_string(d.loss) + ", exponent " + std::to_string(d.exponent) + ", fade " +
         std::to_string(d.fade) + ", passes " + std::to_string(d.shuffle_passes);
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

RunResults PlainRun(const ModelParameters& design, std::uint64_t seed) {
  static ModelState model;
  if (model.Parameters() != design) model.SetParameters(design);
  NullLog log;
  return RunWithSeed(model, seed, log);
}

// The state a plain run of the design with this seed has after forgetting; rng is left where
// the run's stream stands then.
ModelState PlainAfterForgetting(const ModelParameters& design, RandomSource& rng) {
  ModelState m(design);
  DefaultValues(m, rng);
  for (int k = 1; k <= StimulusCount; ++k) StoreTrace(m, k);
  for (int k = 1; k <= StimulusCount; ++k) ForgetTrace(m, k, rng);
  return m;
}

ModelState NaturalState(const ModelParameters& design, std::uint64_t seed) {
  RandomSource rng(seed);
  return PlainAfterForgetting(design, rng);
}

// The plain measures of a state, of its own design, ties drawn from the stream of tieSeed; the
// faded traces counted as forgetting counts them.
RunResults PlainMeasures(ModelState m, std::uint64_t tieSeed, int* tieDraws = nullptr) {
  CountingSource rng(tieSeed);
  NullDrawing drawing;
  NullLog log;
  RunContext<CountingSource, NullDrawing, NullLog> run{m, rng, drawing, log};
  RunResults results;
  results.z = OverallEvaluation(run);
  results.counts = CuedRecall(run);
  for (int k = 1; k <= StimulusCount; ++k)
    results.faded += IsFaded(m.Parameters(), LostFeatures(m.Memory[k]));
  if (tieDraws) *tieDraws = rng.reals;
  return results;
}

// Every combination of these values of the four parameters the kernel reads at run time.
std::vector<ModelParameters> ParameterSets() {
  std::vector<ModelParameters> sets;
  for (const double loss : {0.0, 0.3, 0.77, 1.0})
    for (const int exponent : {1, 3, 5, 15})
      for (const int fade : {0, 8, 26})
        for (const int passes : {0, 1, 10, 100}) {
          ModelParameters d;
          d.loss = loss;
          d.exponent = exponent;
          d.fade = fade;
          d.shuffle_passes = passes;
          sets.push_back(d);
        }
  return sets;
}

// The runs of a parameter set the table test compares: some from 0, some across 2^64 - 1 to 0,
// the rest from seeds spread over the whole range.
struct SeedRange {
  std::uint64_t first;
  std::size_t count;
};
SeedRange SeedsOfSet(std::size_t set) {
  const auto count = static_cast<std::size_t>(std::max<std::uint64_t>(8, IdentityRuns() / 100));
  switch (set % 3) {
    case 0:
      return {set, count};
    case 1:
      return {std::uint64_t{0} - count / 2 - set, count};
    default:
      return {set * 0x9E3779B97F4A7C15ULL, count};
  }
}

// The plain results of every parameter set, worked out once for all the targets.
const std::vector<std::vector<RunResults>>& PlainResultsOfSets() {
  static const auto results = [] {
    std::vector<std::vector<RunResults>> all;
    const auto sets = ParameterSets();
    for (std::size_t s = 0; s < sets.size(); ++s) {
      const auto [first, count] = SeedsOfSet(s);
      auto& plain = all.emplace_back();
      for (std::size_t i = 0; i < count; ++i) plain.push_back(PlainRun(sets[s], first + i));
    }
    return all;
  }();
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

// The identity test's seeds: from 0, from a large seed, and across 2^64 - 1 to 0.
constexpr std::uint64_t IdentityStarts[] = {0, 12345678901234567, 0};
std::uint64_t IdentityStart(std::size_t range) {
  return range == 2 ? std::uint64_t{0} - IdentityRuns() / 2 : IdentityStarts[range];
}

// The plain runs of those seeds, worked out once for all the targets.
const std::vector<RunResults>& PlainIdentityRuns(std::size_t range) {
  static const auto results = [] {
    std::array<std::vector<RunResults>, std::size(IdentityStarts)> all;
    for (std::size_t r = 0; r < all.size(); ++r)
      for (std::uint64_t i = 0; i < IdentityRuns(); ++i)
        all[r].push_back(PlainRun({}, IdentityStart(r) + i));
    return all;
  }();
  return results[range];
}

// Run i of a block is the single run with seed first + i.
TEST_P(KernelOnEachTarget, RunsAreTheSingleRunsOfTheirSeeds) {
  const std::uint64_t runs = IdentityRuns();
  LockstepKernel kernel;
  std::vector<RunResults> results(1024);
  for (std::size_t range = 0; range < std::size(IdentityStarts); ++range) {
    const std::uint64_t first = IdentityStart(range);
    const auto& plain = PlainIdentityRuns(range);
    for (std::uint64_t done = 0; done < runs; done += results.size()) {
      const auto block =
          std::span(results).first(std::min<std::uint64_t>(results.size(), runs - done));
      kernel.Run(first + done, block);
      for (std::size_t i = 0; i < block.size(); ++i)
        ASSERT_TRUE(Same(block[i], plain[done + i])) << "seed " << first + done + i;
    }
  }
}

// One kernel takes every parameter set in turn, as a batch worker does from point to point, and
// gives the plain runs of each.
TEST_P(KernelOnEachTarget, EveryParameterSetGivesThePlainRuns) {
  const auto sets = ParameterSets();
  const auto& plain = PlainResultsOfSets();
  LockstepKernel kernel;
  std::vector<RunResults> results;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    kernel.SetParameters(sets[s]);
    const auto [first, count] = SeedsOfSet(s);
    results.resize(count);
    kernel.Run(first, results);
    for (std::size_t i = 0; i < count; ++i)
      ASSERT_TRUE(Same(results[i], plain[s][i])) << Describe(sets[s]) << ", seed " << first + i;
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

void ExpectSameState(const ModelState& kernel, const ModelState& plain, const std::string& what) {
  ASSERT_EQ(kernel.GroupPattern, plain.GroupPattern) << what;
  ASSERT_EQ(kernel.ValencePattern, plain.ValencePattern) << what;
  ASSERT_EQ(kernel.StimulusCategory, plain.StimulusCategory) << what;
  ASSERT_EQ(kernel.Stimuli, plain.Stimuli) << what;
  ASSERT_EQ(kernel.Memory, plain.Memory) << what;
}

TEST_P(KernelOnEachTarget, DrawnRunsAreThePlainStatesAfterForgetting) {
  std::vector<ModelParameters> designs(4);
  designs[1].loss = 0.77;
  designs[1].shuffle_passes = 1;
  designs[2].loss = 0;
  designs[2].shuffle_passes = 100;
  designs[3].loss = 1;
  for (const ModelParameters& design : designs) {
    LockstepKernel kernel(design);
    std::vector<PackedRun> drawn(100);
    const std::uint64_t first = std::uint64_t{0} - 50;
    kernel.Draw(first, drawn);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      RandomSource rng(first + i);
      ExpectSameState(Unpack(drawn[i], design), PlainAfterForgetting(design, rng),
                      Describe(design) + ", run " + std::to_string(i));
    }
  }
}

// Without passes the categories stay in their blocks.
TEST_P(KernelOnEachTarget, NoShufflePassesLeaveTheCategoriesInBlocks) {
  ModelParameters design;
  design.shuffle_passes = 0;
  LockstepKernel kernel(design);
  std::vector<PackedRun> drawn(40);
  kernel.Draw(600, drawn);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const ModelState unpacked = Unpack(drawn[i], design);
    int position = 1;
    for (Category c = 1; c <= 4; ++c)
      for (int n = 0; n < PresentedCounts[c]; ++n)
        ASSERT_EQ(unpacked.StimulusCategory[position++], c) << i;
  }
}

void EmptyMemory(ModelState& m) {
  for (int k = 1; k <= StimulusCount; ++k) std::ranges::fill(m.Memory[k], 0);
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
    ModelState m = PlainAfterForgetting({}, rng);
    EmptyMemory(m);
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

void KeepOnly(ModelState& m, const std::vector<std::pair<int, std::vector<int>>>& kept) {
  ModelState emptied = m;
  EmptyMemory(emptied);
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
ModelState CancellingPair(const ModelParameters& design, std::uint64_t seed) {
  ModelState m = NaturalState(design, seed);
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

std::vector<CraftedState> CraftedStates(const ModelParameters& design) {
  std::vector<CraftedState> states;
  for (std::uint64_t seed = 0; seed < 4; ++seed) {
    ModelState empty = NaturalState(design, seed);
    KeepOnly(empty, {});
    states.push_back({"empty memory " + std::to_string(seed), empty});
    ModelState single = NaturalState(design, seed);
    KeepOnly(single, {{1 + static_cast<int>(seed) * 9, Range(1, FeatureCount)}});
    states.push_back({"one whole trace " + std::to_string(seed), single});
    states.push_back({"cancelling pair " + std::to_string(seed), CancellingPair(design, seed)});
  }
  RandomSource rng(2024);
  for (std::uint64_t seed = 100; seed < 160; ++seed) {
    ModelState sparse = NaturalState(design, seed);
    for (int k = 1; k <= StimulusCount; ++k)
      for (int f = 1; f <= FeatureCount; ++f)
        if (rng.Random() < 0.93) sparse.Memory[k][f] = 0;
    states.push_back({"sparse memory " + std::to_string(seed), sparse});
  }
  return states;
}

// The crafted states under designs whose activations and fading differ.
TEST_P(KernelOnEachTarget, CraftedTiesAndClampsMatchThePlainMeasures) {
  std::vector<ModelParameters> designs(4);
  designs[1].exponent = 1;
  designs[2].exponent = 15;
  designs[2].fade = 0;
  designs[3].exponent = 5;
  designs[3].fade = 26;
  for (const ModelParameters& design : designs) {
    LockstepKernel kernel(design);
    int ties = 0, clamps = 0, spreadTies = 0;
    for (const auto& [name, m] : CraftedStates(design)) {
      const std::uint64_t tieSeed = 31;
      const auto packed = Pack(m, tieSeed);
      ASSERT_TRUE(packed) << name;
      RunResults measured;
      kernel.Measure(std::span(&*packed, 1), std::span(&measured, 1));
      int draws = 0;
      const RunResults plain = PlainMeasures(m, tieSeed, &draws);
      EXPECT_TRUE(Same(measured, plain)) << Describe(design) << ", " << name;
      ties += draws;
      clamps += std::abs(plain.z[0]) == FisherZ(1.0);
      spreadTies += name.starts_with("cancelling") && draws == StimulusCount;
    }
    // The crafted states do reach the paths they are made for.
    EXPECT_GT(ties, 0) << Describe(design);
    EXPECT_GT(clamps, 0) << Describe(design);
    EXPECT_GT(spreadTies, 0) << Describe(design);
  }
}

// ---------------------------------------------------------------- properties of the parameters

ModelParameters With(double loss, int exponent, int fade) {
  ModelParameters d;
  d.loss = loss;
  d.exponent = exponent;
  d.fade = fade;
  return d;
}

std::vector<PackedRun> Drawn(const ModelParameters& d, std::uint64_t first, std::size_t count) {
  LockstepKernel kernel(d);
  std::vector<PackedRun> runs(count);
  kernel.Draw(first, runs);
  return runs;
}

std::vector<RunResults> Results(const ModelParameters& d, std::uint64_t first, std::size_t count) {
  LockstepKernel kernel(d);
  std::vector<RunResults> results(count);
  kernel.Run(first, results);
  return results;
}

TEST_P(KernelOnEachTarget, LossZeroLosesNothing) {
  const ModelParameters d = With(0, 3, 8);
  for (const PackedRun& run : Drawn(d, 40, 50))
    for (int k = 0; k < StimulusCount; ++k) ASSERT_EQ(run.kept[k], AllFeatures);
  for (const RunResults& r : Results(d, 40, 50)) EXPECT_EQ(r.faded, 0);
}

// Every feature is lost, so every trace fades, both echoes are empty (z = 0), and every
// attribution is a tie decided by the next draw after the run's forgetting draws.
TEST_P(KernelOnEachTarget, LossOneFadesEverythingAndTiesEveryAttribution) {
  const auto results = Results(With(1, 3, 8), 900, 50);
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
    const auto results = Results(With(0.3, 3, fade), 3, 60);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      int faded = 0;
      for (int k = 0; k < StimulusCount; ++k)
        faded += FeatureCount - std::popcount(drawn[i].kept[k]) > fade;
      ASSERT_EQ(results[i].faded, faded) << "fade " << fade << ", run " << i;
    }
  }
  for (const RunResults& r : Results(With(0.3, 3, FeatureCount), 3, 60)) EXPECT_EQ(r.faded, 0);
}

TEST_P(KernelOnEachTarget, TheExponentChangesTheMeasures) {
  const auto cube = Results({}, 1, 200);
  for (const int exponent : {1, 15}) {
    const auto other = Results(With(0.3, exponent, 8), 1, 200);
    int differ = 0;
    for (std::size_t i = 0; i < cube.size(); ++i) differ += other[i].z != cube[i].z;
    EXPECT_GT(differ, 100) << exponent;
  }
}

// ---------------------------------------------------------------- designs of other sizes

struct SizedDesign {
  std::string name;
  ModelParameters design;
  std::size_t runs;  // per seed range: fewer for designs whose plain runs are slow
};

ModelParameters Sized(std::array<int, 4> counts, std::array<int, 4> blocks) {
  ModelParameters d;
  d.a_desirable = counts[0];
  d.a_undesirable = counts[1];
  d.b_desirable = counts[2];
  d.b_undesirable = counts[3];
  d.group_features = blocks[0];
  d.group_noise = blocks[1];
  d.valence_features = blocks[2];
  d.valence_noise = blocks[3];
  return d;
}

// Designs at the edges of the layout for run-time sizes: tiny and huge categories, the narrowest
// and widest blocks, a whole word of features, and the parameters that reach the measures' guards
// (valence_features 2 puts every evaluation echo on or against the pattern, so r = +-1 and the
// clamp; loss 1 makes every attribution a tie).
std::vector<SizedDesign> EdgeDesigns() {
  constexpr std::array<int, 4> Counts = {18, 8, 9, 4}, Blocks = {6, 6, 7, 7};
  std::vector<SizedDesign> designs = {
      {"one behaviour in a category", Sized({18, 8, 9, 1}, Blocks), 200},
      {"an empty category", Sized({18, 0, 9, 4}, Blocks), 200},
      {"a group of 1", Sized({18, 8, 1, 0}, Blocks), 200},
      {"two behaviours", Sized({1, 0, 0, 1}, Blocks), 400},
      {"1,000 behaviours", Sized({500, 250, 150, 100}, Blocks), 6},
      {"equal groups", Sized({18, 8, 18, 8}, Blocks), 100},
      {"doubled", Sized({36, 16, 18, 8}, Blocks), 60},
      {"large", Sized({60, 30, 30, 15}, Blocks), 30},
      {"64 behaviours", Sized({20, 12, 20, 12}, Blocks), 60},
      {"65 behaviours", Sized({20, 13, 20, 12}, Blocks), 60},
      {"group_features 2", Sized(Counts, {2, 6, 7, 7}), 200},
      {"group_features 16", Sized(Counts, {16, 6, 7, 7}), 3},
      {"group_features 9", Sized(Counts, {9, 3, 7, 7}), 40},
      {"valence_features 64 - the rest", Sized(Counts, {6, 6, 45, 7}), 100},
      {"valence_features 2, no noise", Sized(Counts, {6, 6, 2, 0}), 200},
      {"valence_noise 0", Sized(Counts, {6, 6, 7, 0}), 200},
      {"group_noise 0", Sized(Counts, {6, 0, 7, 7}), 200},
      {"noise blocks", Sized(Counts, {6, 12, 7, 20}), 100},
      {"wide blocks", Sized(Counts, {8, 8, 24, 24}), 100},
      {"a word of noise", Sized({30, 10, 12, 5}, {2, 30, 2, 30}), 60},
  };
  for (const int fade : {0, 26}) {
    designs.push_back(
        {"equal groups, fade " + std::to_string(fade), Sized({18, 8, 18, 8}, Blocks), 100});
    designs.back().design.fade = fade;
  }
  designs.push_back({"wide blocks, fade 64", Sized(Counts, {8, 8, 24, 24}), 60});
  designs.back().design.fade = 64;
  for (const double loss : {0.0, 1.0}) {
    designs.push_back(
        {"equal groups, loss " + std::to_string(loss), Sized({18, 8, 18, 8}, Blocks), 100});
    designs.back().design.loss = loss;
  }
  // The distinctive account's rarest kind keeps its features better: in the compiled layout
  // and the run-time one, spared entirely or lost for certain beside it, an empty category
  // that is not the rarest, and a tie for rarest, which spares nothing.
  struct Spared {
    const char* name;
    std::array<int, 4> counts;
    double loss, distinctiveness;
  };
  for (const Spared s : {Spared{"standard", {18, 8, 9, 4}, 0.75, 0.5},
                         Spared{"standard, loss 1", {18, 8, 9, 4}, 1, 0.3},
                         Spared{"standard, spared entirely", {18, 8, 9, 4}, 0.6, 1},
                         Spared{"rarest A desirable", {3, 8, 9, 5}, 0.4, 0.8},
                         Spared{"an empty category", {18, 0, 9, 4}, 0.5, 0.9},
                         Spared{"a tie for rarest", {18, 4, 9, 4}, 0.5, 0.9}}) {
    ModelParameters d = s.counts == Counts ? ModelParameters{} : Sized(s.counts, {5, 4, 6, 3});
    d.account = AccountId::Distinctive;
    d.loss = s.loss;
    d.distinctiveness = s.distinctiveness;
    designs.push_back({std::string("distinctive, ") + s.name, d, 200});
  }
  designs.push_back({"exponent 1, no passes", Sized({10, 3, 5, 2}, {3, 2, 4, 1}), 200});
  designs.back().design.exponent = 1;
  designs.back().design.shuffle_passes = 0;
  designs.push_back({"exponent 15, 100 passes", Sized({7, 7, 7, 7}, {4, 9, 3, 11}), 100});
  designs.back().design.exponent = 15;
  designs.back().design.shuffle_passes = 100;
  return designs;
}

// Designs drawn at random within the kernel's bounds, from a fixed seed.
std::vector<SizedDesign> RandomDesigns() {
  std::vector<SizedDesign> designs;
  RandomSource rng(19);
  while (designs.size() < 40) {
    ModelParameters d;
    d.a_desirable = rng.Random(40);
    d.a_undesirable = rng.Random(25);
    d.b_desirable = rng.Random(30);
    d.b_undesirable = rng.Random(20);
    d.group_features = 2 + rng.Random(7);
    d.group_noise = rng.Random(20);
    d.valence_features = 2 + rng.Random(30);
    d.valence_noise = rng.Random(30);
    d.loss = rng.Random();
    d.exponent = 1 + 2 * rng.Random(8);
    d.fade = rng.Random(d.FeatureCount() + 1);
    d.shuffle_passes = rng.Random(13);
    if (!ValidateParameters(d) || !FitsKernel(d)) continue;
    designs.push_back({"random design " + std::to_string(designs.size()), d, 40});
  }
  return designs;
}

// Seed ranges of a design: one from a seed spread over 2^64, one across 2^64 - 1 to 0.
std::array<std::uint64_t, 2> SizedSeeds(std::size_t design, std::size_t runs) {
  return {(design + 1) * 0x9E3779B97F4A7C15ULL, std::uint64_t{0} - runs / 2 - design};
}

std::string DescribeSizes(const ModelParameters& d) {
  return std::to_string(d.a_desirable) + "/" + std::to_string(d.a_undesirable) + "/" +
         std::to_string(d.b_desirable) + "/" + std::to_string(d.b_undesirable) + " blocks " +
         std::to_string(d.group_features) + "/" + std::to_string(d.group_noise) + "/" +
         std::to_string(d.valence_features) + "/" + std::to_string(d.valence_noise) + ", " +
         Describe(d);
}

// The plain runs of each design's seed ranges, worked out once for all the targets.
using PlainOfDesigns = std::vector<std::array<std::vector<RunResults>, 2>>;
PlainOfDesigns PlainRunsOf(const std::vector<SizedDesign>& designs) {
  PlainOfDesigns all(designs.size());
  for (std::size_t i = 0; i < designs.size(); ++i) {
    const auto seeds = SizedSeeds(i, designs[i].runs);
    for (std::size_t r = 0; r < seeds.size(); ++r)
      for (std::size_t run = 0; run < designs[i].runs; ++run)
        all[i][r].push_back(PlainRun(designs[i].design, seeds[r] + run));
  }
  return all;
}

// One kernel takes each design in turn, as a batch worker does from point to point, and gives
// the plain runs of each.
void ExpectPlainRuns(const std::vector<SizedDesign>& designs, const PlainOfDesigns& plain) {
  LockstepKernel kernel;
  std::vector<RunResults> results;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    kernel.SetParameters(designs[i].design);
    const auto seeds = SizedSeeds(i, designs[i].runs);
    for (std::size_t r = 0; r < seeds.size(); ++r) {
      results.resize(designs[i].runs);
      kernel.Run(seeds[r], results);
      for (std::size_t run = 0; run < results.size(); ++run)
        ASSERT_TRUE(Same(results[run], plain[i][r][run]))
            << designs[i].name << " (" << DescribeSizes(designs[i].design) << "), seed "
            << seeds[r] + run;
    }
  }
}

TEST_P(KernelOnEachTarget, DesignsAtTheEdgesGiveThePlainRuns) {
  static const auto designs = EdgeDesigns();
  static const auto plain = PlainRunsOf(designs);
  ExpectPlainRuns(designs, plain);
}

TEST_P(KernelOnEachTarget, RandomDesignsGiveThePlainRuns) {
  static const auto designs = RandomDesigns();
  static const auto plain = PlainRunsOf(designs);
  ExpectPlainRuns(designs, plain);
}

// The design of two valence features does reach the clamp of r = +-1 it is in the table for: its
// evaluation echo lies on or against the pattern unless its two sums are equal.
TEST(SizedDesigns, TwoValenceFeaturesReachTheClamp) {
  ModelParameters d = Sized({18, 8, 9, 4}, {6, 6, 2, 0});
  int clamps = 0;
  for (std::uint64_t seed = 0; seed < 100; ++seed)
    clamps += std::abs(PlainRun(d, seed).z[0]) == FisherZ(1.0);
  EXPECT_GT(clamps, 50);
}

std::string TargetName(const ::testing::TestParamInfo<KernelTarget>& info) {
  return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(Targets, KernelOnEachTarget, ::testing::ValuesIn(AvailableKernelTargets()),
                         TargetName);

// Designs the model cannot run, and designs of other sizes, are refused when the kernel is made
// and when it is given them later; the bounds of the four parameters it reads are taken.
TEST(LockstepKernel, RefusesDesignsItCannotRun) {
  std::vector<ModelParameters> refused(14);
  refused[0].loss = -0.1;
  refused[1].loss = 1.5;
  refused[2].loss = std::nan("");
  refused[3].exponent = 0;
  refused[4].exponent = 2;
  refused[5].exponent = 17;
  refused[6].fade = -1;
  refused[7].fade = 27;
  refused[8].shuffle_passes = -1;
  refused[9].shuffle_passes = 101;
  refused[10].group_noise = 45;  // 65 features: more than a word
  refused[11].valence_features = 64;
  refused[12].valence_noise = 64;
  refused[13].b_desirable = 0;  // group B without a behaviour
  refused[13].b_undesirable = 0;
  for (const ModelParameters& design : refused) {
    EXPECT_THROW(LockstepKernel{design}, std::invalid_argument) << Describe(design);
    LockstepKernel kernel;
    EXPECT_THROW(kernel.SetParameters(design), std::invalid_argument) << Describe(design);
    EXPECT_EQ(kernel.Parameters(), ModelParameters{});
  }
  ModelParameters low = With(0, 1, 0), high = With(1, 15, FeatureCount);
  low.shuffle_passes = 0;
  high.shuffle_passes = 100;
  // Other sizes: other counts, the same features in other blocks, and exactly a word of features.
  ModelParameters counts, blocks, word;
  counts.b_desirable = 18;
  blocks.group_noise = 5;
  blocks.valence_noise = 8;
  word.valence_features = 45;
  for (const ModelParameters& design : {low, high, counts, blocks, word}) {
    EXPECT_NO_THROW(LockstepKernel{design}) << Describe(design);
    LockstepKernel kernel;
    EXPECT_NO_THROW(kernel.SetParameters(design));
    EXPECT_EQ(kernel.Parameters(), design);
  }
}

// Packed runs hold the standard sizes only, and Measure takes one result per run.
TEST(LockstepKernel, PackedRunsNeedTheStandardSizesAndSpansOfOneSize) {
  LockstepKernel kernel;
  std::vector<PackedRun> drawn(3);
  kernel.Draw(1, drawn);
  for (const std::size_t results : {0u, 2u, 4u}) {
    std::vector<RunResults> out(results);
    EXPECT_THROW(kernel.Measure(drawn, out), std::invalid_argument) << results;
  }
  std::vector<RunResults> out(drawn.size());
  EXPECT_NO_THROW(kernel.Measure(drawn, out));
  ModelParameters other;
  other.b_desirable = 18;
  kernel.SetParameters(other);
  EXPECT_THROW(kernel.Draw(1, drawn), std::logic_error);
  EXPECT_THROW(kernel.Measure(drawn, out), std::logic_error);
}

TEST(KernelTargets, IncludeThePortableOneAndTheBestComesFirst) {
  const auto targets = AvailableKernelTargets();
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets.front().name, ActiveKernelTarget());
  EXPECT_TRUE(targets.back().name == "SCALAR" || targets.back().name == "EMU128");
}

}  // namespace
}  // namespace quillane::kernel
