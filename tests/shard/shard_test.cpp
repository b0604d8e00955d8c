#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "batch/batch_shard.h"
#include "output/output_file.h"
#include "scratch.h"
#include "shard/state_file.h"

namespace quillane {
namespace {

// The shards of T items in M pieces are contiguous, in order, take every item once and differ in
// size by one at most.
TEST(ShardItems, ShardsCoverTheBatchInOrder) {
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> cases = {
      {10, 1}, {10, 3},      {10, 10},        {3, 5},
      {0, 2},  {1000003, 7}, {UINT64_MAX, 3}, {UINT64_MAX, 1000}};
  for (const auto& [total, count] : cases) {
    SCOPED_TRACE(std::to_string(total) + " items in " + std::to_string(count));
    std::uint64_t next = 0, smallest = UINT64_MAX, largest = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
      const ItemRange items = ShardItems(total, {k, count});
      ASSERT_EQ(items.begin, next);
      ASSERT_LE(items.begin, items.end);
      smallest = std::min(smallest, items.Size());
      largest = std::max(largest, items.Size());
      next = items.end;
    }
    EXPECT_EQ(next, total);
    EXPECT_LE(largest - smallest, 1u);
  }
  EXPECT_EQ(ShardItems(10, {1, 3}), (ItemRange{3, 6}));
}

TEST(ShardItems, PointsAndRunsOfARange) {
  const ItemRange items{250, 1100};  // 500 runs a point: the end of 0, all of 1, the start of 2
  EXPECT_EQ(FirstPoint(items, 500), 0u);
  EXPECT_EQ(EndPoint(items, 500), 3u);
  const PointRuns first = RunsOfPoint(items, 500, 0), last = RunsOfPoint(items, 500, 2);
  EXPECT_EQ(first.firstRun, 250u);
  EXPECT_EQ(first.Runs(), 250u);
  EXPECT_EQ(RunsOfPoint(items, 500, 1).Runs(), 500u);
  EXPECT_EQ(last.firstRun, 0u);
  EXPECT_EQ(last.Runs(), 100u);
  EXPECT_EQ(RunsOfPoint(items, 500, 3).Runs(), 0u);
}

// Crafted runs with negative sums, which the state holds in two's complement, read back equal.
TEST(StateFile, StatisticsReadBackExactly) {
  BatchDesign design;
  design.points = {design.parameters};
  design.runs = 3;
  design.firstSeed = 18446744073709551615u;
  const std::vector<RunResults> runs = {
      {{-18.714973875118524, 18.714973875118524}, {{{1, 30, 0}, {0, 8, 0}, {0, 0, 0}}}, 39},
      {{-1e-300, 1e-300}, {{{18, 0, 0}, {8, 4, 0}, {0, 0, 0}}}, 0},
      {{0.0, 0.0}, {{{9, 9, 0}, {9, 9, 0}, {0, 0, 0}}}, 7}};
  BatchState state{"quillane-sim test", design, {0, 1}, {{RunsOfPoint({0, 3}, 3, 0), {}}}};
  for (const RunResults& run : runs) state.points[0].stats.Add(run);
  ASSERT_LT(state.points[0].stats.zA.sum.Value(), 0);

  testing::Scratch scratch;
  const std::string path = scratch.Path("state.json");
  OutputFile file(path);
  ASSERT_TRUE(WriteState(file, state) && file.Commit()) << file.Error();
  const StateRead read = ReadStateFile(path);
  ASSERT_TRUE(read.state) << read.error;
  EXPECT_EQ(read.state->program, state.program);
  EXPECT_EQ(read.state->design.firstSeed, design.firstSeed);
  EXPECT_EQ(read.state->design.points, design.points);
  ASSERT_EQ(read.state->points.size(), 1u);
  EXPECT_EQ(read.state->points[0].stats, state.points[0].stats);
}

}  // namespace
}  // namespace quillane
