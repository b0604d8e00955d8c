/*
 * Checks that batch statistics do not depend on the order or grouping in which runs are added. The
 * exact sum is held against hand-worked roundings and a quadruple-precision total, the histogram
 * against known bins, and a whole batch against parts that were cut at random, shuffled and
 * merged. Because the sums are exact until they are read, the comparisons use equality and not a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "batch/batch_statistics.h"
#include "batch/exact_sum.h"
#include "batch/z_histogram.h"
#include "run/seeded_run.h"

namespace quillane {
namespace {

double SumOf(const std::vector<double>& values) {
  ExactSum sum;
  for (double v : values) sum.Add(v);
  return sum.Value();
}

TEST(ExactSum, IsTheExactSumRoundedOnce) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  // Doubles just above 1 are 2^-52 apart, so adding 2^-53 lands exactly halfway between two
  // neighbours.
  const double e53 = std::ldexp(1.0, -53), e52 = std::ldexp(1.0, -52);
  struct Case {
    const char* name;
    std::vector<double> values;
    double sum;
  };
  // 1 + 2^-53 is a tie that goes down to 1, whose last bit is even; 1 + 2^-52 has an odd last bit,
  // so its tie goes up to 1 + 2^-51. A further 2^-100 or -2^-300 breaks the tie, which a sum
  // rounded at each step would lose.
  const Case cases[] = {
      {"nothing", {}, 0.0},
      {"cancellation leaves the small part",
       {1.0, std::ldexp(1.0, -60), -1.0},
       std::ldexp(1.0, -60)},
      {"subnormals add exactly", {tiny, tiny, tiny}, 3 * tiny},
      {"ten tenths are one, not the 0.9999999999999999 of running sums",
       std::vector<double>(10, 0.1), 1.0},
      {"a tie rounds to even, down", {1.0, e53}, 1.0},
      {"a tie rounds to even, up", {1.0 + e52, e53}, 1.0 + 2 * e52},
      {"just above a tie rounds up", {1.0, e53, std::ldexp(1.0, -100)}, 1.0 + e52},
      {"just below a tie rounds down", {1.0 + e52, e53, -std::ldexp(1.0, -300)}, 1.0 + e52},
      {"negative totals", {-1.0, -e53, 0.25}, -0.75 - e53},
      {"a negative tie rounds to even", {-1.0, -e53}, -1.0},
      {"the largest magnitudes cancel", {4095.999, 1e-300, -4095.999}, 1e-300},
      {"a carry through every word", {-tiny, tiny, 4000.0, -4000.0, -tiny}, -tiny},
  };
  for (const Case& c : cases) EXPECT_EQ(SumOf(c.values), c.sum) << c.name;
}

// Values on a grid of 2^-90 below 2^3 sum exactly in 113 bits, so the quadruple-precision sum
// rounded to double is the correct answer; the order and the grouping of the additions change
// nothing.
TEST(ExactSum, MatchesAWiderSumWhateverTheOrderAndGrouping) {
  __extension__ using Quad = __float128;
  std::mt19937_64 random(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<double> values(1 + random() % 3000);
    for (double& v : values) {
      // 53 random bits less 2^52 give an integer from -2^52 to 2^52 - 1, which a double holds
      // exactly.
      const auto mantissa = static_cast<std::int64_t>(random() >> 11) - (std::int64_t{1} << 52);
      // The exponent runs from -90 to -49, so a magnitude is at most 2^52 * 2^-49 = 2^3. Up to
      // 3000 such values stay below 2^15, about 105 bits above the grid.
      v = std::ldexp(static_cast<double>(mantissa), static_cast<int>(random() % 42) - 90);
    }
    Quad wide = 0;
    for (double v : values) wide += v;
    const double expected = static_cast<double>(wide);
    ASSERT_EQ(SumOf(values), expected) << "round " << round;
    std::shuffle(values.begin(), values.end(), random);
    // The split may fall at 0 or at the very end, so merging with an empty sum can occur.
    const std::size_t split = random() % (values.size() + 1);
    ExactSum first, second;
    for (std::size_t i = 0; i < values.size(); ++i) (i < split ? first : second).Add(values[i]);
    second.Merge(first);
    ASSERT_EQ(second.Value(), expected) << "round " << round;
    ExactSum whole;
    for (double v : values) whole.Add(v);
    // Compares the accumulators themselves, a stricter check than equal rounded values.
    ASSERT_TRUE(whole == second) << "round " << round;
  }
}

TEST(ZHistogram, BinsOfAnEighthWithTheEndsHeld) {
  struct Case {
    double z;
    int bin;
  };
  // The bin is floor(8 z) + 160, held to 0 to 319: 18.71 gives 149 + 160 = 309. For -1e-300 the
  // floor must come before the offset, since adding 20 first would round to 20 and give bin 160.
  const Case cases[] = {{-20.0, 0},
                        {-19.875, 1},
                        {-1e-300, 159},
                        {0.0, 160},
                        {0.125, 161},
                        {0.124, 160},
                        {19.99, 319},
                        {18.714973875118524, 309},
                        {25.0, 319},
                        {-25.0, 0},
                        {-18.714973875118524, 10}};
  for (const Case& c : cases) EXPECT_EQ(ZHistogram::BinOf(c.z), c.bin) << c.z;
  EXPECT_EQ(ZHistogram::BinLow(160), 0.0);
  EXPECT_EQ(ZHistogram::BinLow(0), -20.0);
}

// A batch split anywhere, its parts gathered on their own and merged in any order, has the
// statistics of the whole to the last bit; so do the reports made from them.
TEST(BatchStatistics, AnySplitMergedIsTheWholeBatch) {
  std::vector<RunResults> runs;
  ModelState model;
  NullLog log;
  for (std::uint64_t seed = 100; seed < 700; ++seed) runs.push_back(RunWithSeed(model, seed, log));
  BatchStatistics whole;
  for (const RunResults& r : runs) whole.Add(r);
  EXPECT_EQ(whole.Runs(), runs.size());
  // Each run falls in one bin, the end bins taking what lies beyond them, so the counts add up to
  // the runs.
  std::uint64_t binned = 0;
  for (const std::uint64_t count : whole.zAHistogram.counts) binned += count;
  EXPECT_EQ(binned, runs.size());
  std::mt19937_64 random(8);
  for (int round = 0; round < 20; ++round) {
    // Both ends plus three random cuts make four parts; equal cuts leave a part empty, and merging
    // it must change nothing.
    std::vector<std::size_t> cuts = {0, runs.size()};
    for (int c = 0; c < 3; ++c) cuts.push_back(random() % (runs.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    std::vector<BatchStatistics> parts(cuts.size() - 1);
    for (std::size_t p = 0; p + 1 < cuts.size(); ++p)
      for (std::size_t i = cuts[p]; i < cuts[p + 1]; ++i) parts[p].Add(runs[i]);
    std::shuffle(parts.begin(), parts.end(), random);
    BatchStatistics merged;
    for (const BatchStatistics& part : parts) merged.Merge(part);
    ASSERT_TRUE(merged == whole) << "round " << round;
    ASSERT_EQ(merged.zA.SampleSd(), whole.zA.SampleSd());
  }
}

}  // namespace
}  // namespace quillane
