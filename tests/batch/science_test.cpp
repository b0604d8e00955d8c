#include <gtest/gtest.h>

#include <cstdint>

#include "batch/batch_statistics.h"
#include "counting_source.h"
#include "run/seeded_run.h"

// What the model must do by its construction, whatever the seed: checks of the science, over
// fixed seeds.
namespace quillane {
namespace {

ModelParameters WithLoss(double loss) {
  ModelParameters d;
  d.loss = loss;
  return d;
}

TEST(Science, WithoutLossNoTraceFades) {
  ModelState model(WithLoss(0));
  NullLog log;
  for (std::uint64_t seed = 0; seed < 300; ++seed)
    ASSERT_EQ(RunWithSeed(model, seed, log).faded, 0) << seed;
}

// Every trace is empty: no evaluation echo, so both z are 0, and no recall echo, so every one of
// the behaviours is a tie settled by a draw.
TEST(Science, WithTotalLossEveryTraceFadesAndEveryAttributionIsATie) {
  const ModelParameters design = WithLoss(1);
  ModelState model(design);
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    CountingSource rng(seed);
    NullDrawing drawing;
    NullLog log;
    RunContext<CountingSource, NullDrawing, NullLog> run{model, rng, drawing, log};
    BeginExperiment(run);
    Exposure(run);
    ASSERT_EQ(Forgetting(run), design.StimulusCount()) << seed;
    const auto z = OverallEvaluation(run);
    ASSERT_EQ(z[0], 0.0) << seed;
    ASSERT_EQ(z[1], 0.0) << seed;
    const int before = rng.reals;
    CuedRecall(run);
    ASSERT_EQ(rng.reals - before, design.StimulusCount()) << seed;
  }
}

// With groups of the same size the two are alike but for their random patterns, so over a fixed
// batch the mean z of A and the mean phi lie within their 95 % intervals of 0.
TEST(Science, EqualGroupsShowNoIllusoryCorrelation) {
  ModelParameters design;
  design.b_desirable = design.a_desirable;
  design.b_undesirable = design.a_undesirable;
  ModelState model(design);
  NullLog log;
  BatchStatistics stats;
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) stats.Add(RunWithSeed(model, seed, log));
  for (const auto* m : {&stats.zA, &stats.phi}) {
    const Interval ci = m->ConfidenceInterval95();
    EXPECT_LT(ci.low, 0.0);
    EXPECT_GT(ci.high, 0.0);
  }
  // The standard design over the same seeds shows the effect well clear of 0.
  ModelState standard;
  BatchStatistics effect;
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) effect.Add(RunWithSeed(standard, seed, log));
  EXPECT_GT(effect.zA.ConfidenceInterval95().low, 0.5);
  EXPECT_GT(effect.phi.ConfidenceInterval95().low, 0.3);
}

}  // namespace
}  // namespace quillane
