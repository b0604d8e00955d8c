/*
 * Checks the step from batch statistics to what a chart draws: histogram bars, recall bars, sweep
 * lines, colour maps with their scales, and slices of sweeps with more dimensions than a chart
 * shows. Runs are made by hand, gathered into batches and passed beside the sweep's points, the
 * batch at an index belonging to the point at that index. The list of batches may be shorter than
 * the list of points, or hold batches without runs, as while a sweep is under way; such points
 * must come out as absent and not as 0.
 */
#include "charts/chart_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "charts/chart_slice.h"
#include "model/constants.h"
#include "model/parameter_table.h"
#include "sweep/sweep_grid.h"

namespace quillane {
namespace {

// t of Student's distribution at 0.975 for 1 and 3 degrees of freedom.
constexpr double T1 = 12.706204736174698;
// An interval has one degree of freedom fewer than its runs, so T1 serves the batches of two runs
// and T3 those of four.
constexpr double T3 = 3.182446305284263;

// Only z of A is chosen; z of B mirrors it. The default cells are the presented table of the
// standard design, so a run made without cells has phi 0.
RunResults Results(double zA, std::array<int, 4> cells = {18, 8, 9, 4}) {
  RunResults run;
  run.z = {zA, -zA};
  for (std::size_t i = 0; i < RecallCells.size(); ++i)
    run.counts[RecallCells[i][0]][RecallCells[i][1]] = cells[i];
  return run;
}

// Adds the runs through the accumulator's own Add, so the histogram, moments and counts the charts
// read agree with each other.
BatchStatistics Batch(const std::vector<RunResults>& runs) {
  BatchStatistics stats;
  for (const RunResults& run : runs) stats.Add(run);
  return stats;
}

TEST(ZDistribution, BarsSpanTheOccupiedBinsWithTheMeanAndItsInterval) {
  // -0.25 and 0.125 lie on bin edges and belong to the bin they open; 0.1 falls in the bin from 0
  // and 0.4 in the one from 0.375.
  const std::vector<double> z = {-0.25, 0.1, 0.125, 0.4};
  std::vector<RunResults> runs;
  for (double v : z) runs.push_back(Results(v));
  const ZDistribution d = ZDistributionOf(Batch(runs));

  struct Bin {
    double low;
    std::uint64_t runs;
  };
  // Empty bins between occupied ones stay as bars of 0 runs, so the axis has no gaps, while empty
  // bins outside the outermost occupied ones are dropped.
  const std::vector<Bin> expected = {{-0.25, 1}, {-0.125, 0}, {0, 1},
                                     {0.125, 1}, {0.25, 0},   {0.375, 1}};
  ASSERT_EQ(d.bars.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.bars[i].low, expected[i].low) << i;
    EXPECT_EQ(d.bars[i].runs, expected[i].runs) << i;
    EXPECT_EQ(d.bars[i].share, static_cast<double>(expected[i].runs) / 4) << i;
  }
  EXPECT_EQ(d.runs, 4u);
  const double mean = (-0.25 + 0.1 + 0.125 + 0.4) / 4;
  double squares = 0;
  for (double v : z) squares += (v - mean) * (v - mean);
  // The sample variance divides by 3, and the final 2 is sqrt(4), for the standard error of four
  // runs.
  const double half = T3 * std::sqrt(squares / 3) / 2;
  ASSERT_TRUE(d.zA && d.zA->interval);
  EXPECT_DOUBLE_EQ(d.zA->mean, mean);
  EXPECT_NEAR(d.zA->interval->low, mean - half, 1e-12);
  EXPECT_NEAR(d.zA->interval->high, mean + half, 1e-12);
}

TEST(ZDistribution, NothingBeforeTheFirstRunAndNoIntervalOfOne) {
  const ZDistribution none = ZDistributionOf(BatchStatistics{});
  EXPECT_TRUE(none.bars.empty());
  EXPECT_FALSE(none.zA);
  // A single run has a mean but no degree of freedom left for a spread, so the interval is absent
  // while the bar and its share are still defined.
  const ZDistribution one = ZDistributionOf(Batch({Results(-1)}));
  ASSERT_EQ(one.bars.size(), 1u);
  EXPECT_EQ(one.bars[0].low, -1);
  EXPECT_EQ(one.bars[0].share, 1);
  ASSERT_TRUE(one.zA);
  EXPECT_FALSE(one.zA->interval);
}

TEST(RecallBars, PresentedCountsBesideMeanRecallWithErrorBars) {
  const std::vector<RunResults> runs = {Results(0, {20, 4, 6, 8}), Results(0, {22, 4, 7, 10})};
  const auto bars = RecallBarsOf(Batch(runs), ModelParameters{});
  struct Cell {
    int group, valence, presented;
    double mean, half;  // the half width of the interval: t(1) * sd / sqrt(2)
  };
  // Two values a distance d apart have a sample sd of d / sqrt(2): 20 and 22 give sqrt(2), 6 and 7
  // give sqrt(0.5).
  const double sd2 = std::sqrt(2.0), sdHalf = std::sqrt(0.5);
  const Cell expected[] = {{GroupA, Desirable, 18, 21, T1 * sd2 / sd2},
                           {GroupA, Undesirable, 8, 4, 0},
                           {GroupB, Desirable, 9, 6.5, T1 * sdHalf / sd2},
                           {GroupB, Undesirable, 4, 9, T1 * sd2 / sd2}};
  for (std::size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i].group, expected[i].group) << i;
    EXPECT_EQ(bars[i].valence, expected[i].valence) << i;
    EXPECT_EQ(bars[i].presented, expected[i].presented) << i;
    // Undesirable A is recalled as 4 both times, so its interval must exist with zero width and
    // not be missing.
    ASSERT_TRUE(bars[i].recalled && bars[i].recalled->interval) << i;
    EXPECT_DOUBLE_EQ(bars[i].recalled->mean, expected[i].mean) << i;
    EXPECT_NEAR(bars[i].recalled->interval->low, expected[i].mean - expected[i].half, 1e-9) << i;
    EXPECT_NEAR(bars[i].recalled->interval->high, expected[i].mean + expected[i].half, 1e-9) << i;
  }
  // Before the first run the bars are still there for the presented counts, only without a
  // recalled mean.
  for (const RecallBar& bar : RecallBarsOf(BatchStatistics{}, ModelParameters{}))
    EXPECT_FALSE(bar.recalled);
}

// B undesirable recalled 6 and 9 of the 12 undesirable behaviours presented.
TEST(SweepLine, EachMeasureAgainstTheParameterWithItsBand) {
  const Sweep loss{FindParameter("loss"), {0.1, 0.2, 0.3}};
  const auto points = SweepPoints(ModelParameters{}, {loss});
  const std::vector<RunResults> runs = {Results(1, {18, 8, 9, 6}), Results(3, {18, 8, 9, 9})};
  // The second point has not run yet, the third is not there at all.
  const std::vector<BatchStatistics> stats = {Batch(runs), BatchStatistics{}};
  const double halfZ = T1 * std::sqrt(2.0) / std::sqrt(2.0);
  // 6 and 9 lie 1.5 either side of 7.5, so the squares add to 4.5 over one degree of freedom. This
  // is in behaviours; the cases below divide by 12 to get shares.
  const double halfB = T1 * std::sqrt(4.5) / std::sqrt(2.0);
  struct Case {
    SweepMeasure measure;
    double mean, low, high;
  };
  // The band of the share is not cut to 0 to 1: with a half width of about 19.06 behaviours it
  // runs from about -0.96 to 2.21.
  const Case cases[] = {
      {SweepMeasure::MeanZA, 2, 2 - halfZ, 2 + halfZ},
      {SweepMeasure::UndesirableToB, 7.5 / 12, (7.5 - halfB) / 12, (7.5 + halfB) / 12},
  };
  for (const Case& c : cases) {
    const auto line = SweepLineOf(c.measure, loss, points, stats);
    // Neither the point with an empty batch nor the one without a batch gives an entry, so only
    // loss 0.1 is left.
    ASSERT_EQ(line.size(), 1u) << MeasureName(c.measure);
    EXPECT_EQ(line[0].x, 0.1);
    EXPECT_NEAR(line[0].y.mean, c.mean, 1e-12) << MeasureName(c.measure);
    ASSERT_TRUE(line[0].y.interval);
    EXPECT_NEAR(line[0].y.interval->low, c.low, 1e-9) << MeasureName(c.measure);
    EXPECT_NEAR(line[0].y.interval->high, c.high, 1e-9) << MeasureName(c.measure);
  }
  // The presented table 18 8 / 9 4 has phi 0; 18 8 / 9 6 and 18 8 / 9 9 a positive one.
  const auto phi = SweepLineOf(SweepMeasure::MeanPhi, loss, points, stats);
  ASSERT_EQ(phi.size(), 1u);
  // The expected value is the mean of the phis of the single runs, not the phi of their added
  // tables.
  EXPECT_DOUBLE_EQ(phi[0].y.mean, (Phi(runs[0].counts) + Phi(runs[1].counts)) / 2);
  EXPECT_GT(phi[0].y.mean, 0);
}

TEST(SweepLine, NoShareOfUndesirableWhereNoneArePresented) {
  // With a_undesirable at 0, the first point presents no undesirable behaviour and its share is
  // undefined although a run exists. The second gives 3 of 4, so the line has the one entry at x =
  // 4.
  const Sweep undesirable{FindParameter("b_undesirable"), {0, 4}};
  auto base = ModelParameters{};
  base.a_undesirable = 0;
  const auto points = SweepPoints(base, {undesirable});
  const std::vector<BatchStatistics> stats = {Batch({Results(1, {18, 0, 9, 0})}),
                                              Batch({Results(1, {18, 0, 9, 3})})};
  const auto line = SweepLineOf(SweepMeasure::UndesirableToB, undesirable, points, stats);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].x, 4);
  EXPECT_DOUBLE_EQ(line[0].y.mean, 0.75);
}

// Two values of loss in columns, three of exponent in rows: point p is cell (p / 3, p % 3).
TEST(ColourMap, CellsByPointWithTheRangeOfTheDefinedOnes) {
  const std::vector<Sweep> sweeps = {{FindParameter("loss"), {0.1, 0.2}},
                                     {FindParameter("exponent"), {1, 3, 5}}};
  const auto points = SweepPoints(ModelParameters{}, sweeps);
  std::vector<BatchStatistics> stats;
  // Two equal runs give a mean of exactly z, so the cells can be compared without a tolerance.
  for (double z : {0.5, -1.5, 2.0, 0.25}) stats.push_back(Batch({Results(z), Results(z)}));
  stats.push_back(BatchStatistics{});  // running, nothing in yet
  const ColourMap map = ColourMapOf(SweepMeasure::MeanZA, sweeps, points, stats);
  EXPECT_EQ(map.columns, 2u);
  EXPECT_EQ(map.rows, 3u);
  // There is a cell for each of the 2 * 3 points however many batches exist: the fifth point has
  // an empty batch, the sixth none, and both are empty cells. The first three values are the
  // column of loss 0.1.
  const std::vector<std::optional<double>> cells = {0.5,  -1.5,         2.0,
                                                    0.25, std::nullopt, std::nullopt};
  EXPECT_EQ(map.cells, cells);
  ASSERT_TRUE(map.range);
  EXPECT_EQ((*map.range)[0], -1.5);
  EXPECT_EQ((*map.range)[1], 2.0);
  // With no batch at all there is no defined cell, and so no range.
  EXPECT_FALSE(ColourMapOf(SweepMeasure::MeanZA, sweeps, points, {}).range);
}

// A map of cells given directly, `saturated` marking those held by the clamp.
ColourMap Cells(std::vector<std::optional<double>> cells, std::vector<bool> saturated = {}) {
  ColourMap map;
  map.columns = cells.size();
  map.rows = 1;
  // Pads the flags with false to the number of cells, so that a map given without flags counts as
  // unsaturated. This has to come before the move below, which leaves no reliable size to read
  // from the cells.
  saturated.resize(cells.size());
  map.cells = std::move(cells);
  map.saturated = std::move(saturated);
  return map;
}

TEST(ColourScale, LimitsFromTheUnsaturatedCellsCentredOnZeroForSignedMeasures) {
  struct Case {
    const char* what;
    SweepMeasure measure;
    ColourMap map;
    ColourScale scale;
  };
  const double clamp = 18.715;
  // Signed measures take the largest magnitude among the unsaturated cells on both sides: 0.1,
  // -0.3 and 0.2 give -0.3 to 0.3. If all are saturated, they set the limits themselves. The share
  // to B runs from its least to its greatest value, and a single value is widened to a span of 1
  // around it, 0.4 giving -0.1 to 0.9. Signed maps that are all 0 or empty fall back to -1 to 1.
  const Case cases[] = {
      {"a column at the clamp",
       SweepMeasure::MeanZA,
       Cells({0.1, -0.3, clamp, 0.2, -clamp}, {false, false, true, false, true}),
       {-0.3, 0.3, true}},
      {"every cell at the clamp",
       SweepMeasure::MeanZA,
       Cells({clamp, -clamp}, {true, true}),
       {-clamp, clamp, true}},
      {"phi, all above 0, still centred",
       SweepMeasure::MeanPhi,
       Cells({0.02, 0.05, 0.01}),
       {-0.05, 0.05, true}},
      {"bias below 0",
       SweepMeasure::PhiBias,
       Cells({-0.04, std::nullopt, -0.01}),
       {-0.04, 0.04, true}},
      {"share to B, one direction",
       SweepMeasure::UndesirableToB,
       Cells({0.4, 0.3, 0.35}),
       {0.3, 0.4, false}},
      {"share to B, one value", SweepMeasure::UndesirableToB, Cells({0.4}), {-0.1, 0.9, false}},
      {"signed, all 0", SweepMeasure::UndesirableToBBias, Cells({0.0, 0.0}), {-1, 1, true}},
      {"nothing run yet", SweepMeasure::MeanZA, Cells({std::nullopt}), {-1, 1, true}},
  };
  for (const Case& c : cases) {
    const ColourScale scale = ColourScaleOf(c.measure, c.map);
    EXPECT_DOUBLE_EQ(scale.low, c.scale.low) << c.what;
    EXPECT_DOUBLE_EQ(scale.high, c.scale.high) << c.what;
    EXPECT_EQ(scale.diverging, c.scale.diverging) << c.what;
  }
  // The scale of the first case, -0.3 to 0.3, leaves its saturated cells outside. The result gives
  // the side on which a value lies beyond the limits, and a value on a limit is still inside.
  const ColourScale scale = ColourScaleOf(SweepMeasure::MeanZA, cases[0].map);
  EXPECT_EQ(BeyondScale(scale, clamp), 1);
  EXPECT_EQ(BeyondScale(scale, -clamp), -1);
  EXPECT_EQ(BeyondScale(scale, 0.3), 0);
  EXPECT_EQ(BeyondScale(scale, -0.3), 0);
}

// A cell of mean z_A is saturated when half its runs or more sit at the clamp; other measures'
// cells never are.
TEST(ColourMap, CellsOfMeanZMostlyAtTheClampAreSaturated) {
  const std::vector<Sweep> sweeps = {{FindParameter("loss"), {0, 0.1, 0.2}},
                                     {FindParameter("exponent"), {3}}};
  const auto points = SweepPoints(ModelParameters{}, sweeps);
  // The first batch has 2 of its 4 runs at the clamp, exactly the half that suffices; the second
  // has 1 of 4 and the third none.
  const std::vector<BatchStatistics> stats = {
      Batch({Results(18.7), Results(18.7), Results(0.5), Results(0.1)}),
      Batch({Results(18.7), Results(0.2), Results(0.5), Results(0.1)}),
      Batch({Results(0.2), Results(0.5)})};
  EXPECT_EQ(ColourMapOf(SweepMeasure::MeanZA, sweeps, points, stats).saturated,
            (std::vector<bool>{true, false, false}));
  EXPECT_EQ(ColourMapOf(SweepMeasure::MeanPhi, sweeps, points, stats).saturated,
            (std::vector<bool>{false, false, false}));
}

// The biases are the measures less their presented values, with the same spread.
TEST(SweepLine, BiasesAreTheMeasuresLessThePresented) {
  const Sweep undesirable{FindParameter("b_undesirable"), {4}};
  const std::vector<ModelParameters> points = SweepPoints(ModelParameters{}, {undesirable});
  // B receives 5 and 4 of the 12 undesirable behaviours, so the mean share is 4.5 / 12 against 4 /
  // 12 presented, a bias of about 0.042.
  const std::vector<BatchStatistics> stats = {
      Batch({Results(0, {20, 7, 7, 5}), Results(0, {18, 8, 9, 4})})};
  struct Case {
    SweepMeasure bias, measure;
    double presented;
  };
  // The standard design presents a phi of 0, so there the bias equals the measure; the share has a
  // presented value that is not 0 and shows the shift.
  for (const Case& c :
       {Case{SweepMeasure::UndesirableToBBias, SweepMeasure::UndesirableToB, 4.0 / 12},
        Case{SweepMeasure::PhiBias, SweepMeasure::MeanPhi, 0}}) {
    const auto bias = MeasureOf(c.bias, stats[0], points[0]);
    const auto measure = MeasureOf(c.measure, stats[0], points[0]);
    ASSERT_TRUE(bias && measure && bias->interval && measure->interval) << MeasureName(c.bias);
    EXPECT_DOUBLE_EQ(bias->mean, measure->mean - c.presented) << MeasureName(c.bias);
    EXPECT_DOUBLE_EQ(bias->interval->low, measure->interval->low - c.presented);
    EXPECT_DOUBLE_EQ(bias->interval->high, measure->interval->high - c.presented);
    EXPECT_EQ(bias->sd, measure->sd);
  }
  EXPECT_GT(MeasureOf(SweepMeasure::UndesirableToBBias, stats[0], points[0])->mean, 0);
}

// Three dimensions draw two; the third is held at its first value unless one is named, and any
// dimension named is held, the next ones drawn.
TEST(ChartSlice, HoldsTheDimensionsNotDrawnAtOneValue) {
  // The first dimension moves two parameters together, through the pairs (2, 1) and (4, 2), so the
  // sweep has 2 * 3 * 2 = 12 points. The last dimension changes fastest: point p is 6 i + 2 j + k
  // for the value indices i, j and k.
  const std::vector<Sweep> sweeps = {
      {FindParameter("b_desirable"), {2, 4}, {{FindParameter("b_undesirable"), {1, 2}}}},
      {FindParameter("loss"), {0.1, 0.2, 0.3}},
      {FindParameter("exponent"), {1, 3}}};
  const auto points = SweepPoints(ModelParameters{}, sweeps);
  std::vector<BatchStatistics> stats;
  // Only the first 7 of the 12 points have run, and each one's z is its own index, so a batch
  // paired with the wrong point shows in its mean.
  for (std::size_t p = 0; p < 7; ++p) stats.push_back(Batch({Results(static_cast<double>(p))}));
  struct Case {
    std::vector<SliceValue> at;
    std::vector<std::string> drawn;
    std::vector<std::size_t> points;  // of the whole sweep
  };
  // With nothing named, exponent is held at its first value, which leaves the even points. Naming
  // b_undesirable = 2 holds the whole tied dimension at its second pair, points 6 to 11. Holding
  // loss at 0.3 and b_desirable at 2 gives 0 + 4 + k, points 4 and 5, with one dimension left to
  // draw.
  const Case cases[] = {
      {{}, {"b_desirable", "loss"}, {0, 2, 4, 6, 8, 10}},
      {{{FindParameter("exponent"), 3}}, {"b_desirable", "loss"}, {1, 3, 5, 7, 9, 11}},
      {{{FindParameter("b_undesirable"), 2}}, {"loss", "exponent"}, {6, 7, 8, 9, 10, 11}},
      {{{FindParameter("loss"), 0.3}, {FindParameter("b_desirable"), 2}}, {"exponent"}, {4, 5}},
  };
  for (const Case& c : cases) {
    const Result<ChartSlice> slice = SliceOf(sweeps, points, stats, c.at);
    ASSERT_TRUE(slice) << slice.error().message;
    std::vector<std::string> drawn;
    for (const Sweep& s : slice->sweeps) drawn.emplace_back(s.parameter->name);
    EXPECT_EQ(drawn, c.drawn);
    ASSERT_EQ(slice->points.size(), c.points.size());
    // Only the points run so far have statistics: those of the slice's first points.
    const auto run =
        std::ranges::count_if(c.points, [&](std::size_t p) { return p < stats.size(); });
    // The slice keeps the points in ascending order, so those that have run come first. In the
    // first case points 0, 2, 4 and 6 have run, so 4 batches go with 6 points.
    ASSERT_EQ(slice->stats.size(), static_cast<std::size_t>(run));
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(slice->points[i], points[c.points[i]]) << i;
      if (i < slice->stats.size()) {  // point p's single run has z_A = p
        EXPECT_EQ(MeasureOf(SweepMeasure::MeanZA, slice->stats[i], slice->points[i])->mean,
                  static_cast<double>(c.points[i]));
      }
    }
  }
  struct Bad {
    SliceValue at;
    const char* says;
  };
  // A held value has to be one of the swept values, since nothing is interpolated between points,
  // and its parameter has to belong to some dimension of the sweep.
  const Bad bad[] = {{{FindParameter("loss"), 0.25}, "loss is not swept to 0.25"},
                     {{FindParameter("fade"), 4}, "fade is not swept"}};
  for (const Bad& b : bad)
    EXPECT_NE(SliceOf(sweeps, points, stats, {b.at}).error().message.find(b.says),
              std::string::npos)
        << b.says;
  // Both parameters belong to the same tied dimension, so naming the two is refused even though
  // (2, 1) is one of its pairs.
  EXPECT_NE(SliceOf(sweeps, points, stats,
                    {{FindParameter("b_desirable"), 2}, {FindParameter("b_undesirable"), 1}})
                .error()
                .message.find("held twice"),
            std::string::npos);
  // A tied dimension shows its parameters joined and its values as a tuple; a plain one shows its
  // bare name and number.
  EXPECT_EQ(DimensionName(sweeps[0]), "b_desirable + b_undesirable");
  EXPECT_EQ(DimensionValue(sweeps[0], 1), "(4, 2)");
  EXPECT_EQ(DimensionName(sweeps[1]), "loss");
  EXPECT_EQ(DimensionValue(sweeps[1], 2), "0.3");
  // The value is read as a number and not matched as text, so 3e-1 gives the same double as 0.3.
  const Result<SliceValue> read = ParseSliceValue("loss=3e-1");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->value, 0.3);
  // Text without a value and a name that is no parameter are both refused.
  EXPECT_FALSE(ParseSliceValue("loss"));
  EXPECT_FALSE(ParseSliceValue("speed=1"));
}

}  // namespace
}  // namespace quillane
