#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "batch/batch_shard.h"
#include "error_of.h"
#include "output/output_file.h"
#include "scratch.h"
#include "shard/state_file.h"
#include "shard/state_json.h"
#include "sweep/sweep_grid.h"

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
// Each recalls every behaviour of the standard design (27 desirable, 12 undesirable) once.
TEST(StateFile, StatisticsReadBackExactly) {
  BatchDesign design;
  design.points = {design.parameters};
  design.runs = 3;
  design.firstSeed = 18446744073709551615u;
  const std::vector<RunResults> runs = {
      {{-18.714973875118524, 18.714973875118524}, {{{0, 0, 0}, {0, 18, 8}, {0, 9, 4}}}, 39},
      {{-1e-300, 1e-300}, {{{0, 0, 0}, {0, 27, 0}, {0, 0, 12}}}, 0},
      {{0.0, 0.0}, {{{0, 0, 0}, {0, 10, 5}, {0, 17, 7}}}, 7}};
  BatchState state{"quillane-sim test", design, {0, 1}, {{RunsOfPoint({0, 3}, 3, 0), {}}}};
  for (const RunResults& run : runs) state.points[0].stats.Add(run);
  ASSERT_LT(state.points[0].stats.zA.sum.Value(), 0);

  testing::Scratch scratch;
  const std::string path = scratch.Path("state.json");
  OutputFile file(path);
  ASSERT_EQ(testing::ErrorOf(Then(WriteState(file, state), [&] { return file.Commit(); })), "");
  const Result<BatchState> read = ReadStateFile(path);
  ASSERT_EQ(testing::ErrorOf(read), "");
  EXPECT_EQ(read->program, state.program);
  EXPECT_EQ(read->design.firstSeed, design.firstSeed);
  EXPECT_EQ(read->design.points, design.points);
  ASSERT_EQ(read->points.size(), 1u);
  EXPECT_EQ(read->points[0].stats, state.points[0].stats);
}

// A design's links read back; a sweep without links is written as states were before links, so
// that states of either kind read.
TEST(StateFile, DesignsWithAndWithoutLinksReadBack) {
  BatchDesign design;
  design.runs = 2;
  design.sweeps = {
      {FindParameter("b_desirable"), {2, 4}, {{FindParameter("b_undesirable"), {1, 2}}}},
      {FindParameter("loss"), {0.1, 0.2}},
      {FindParameter("fade"), {3, 4}}};
  design.points = SweepPoints(design.parameters, design.sweeps);
  const Json json = DesignJson(design);
  EXPECT_EQ(json["sweeps"][1].dump(), R"({"parameter":"loss","values":["0.1","0.2"]})");
  EXPECT_EQ(json["sweeps"][0]["linked"][0]["values"].dump(), R"(["1","2"])");
  const BatchDesign read = ReadDesign(json);
  EXPECT_EQ(read.points, design.points);
  ASSERT_EQ(read.sweeps.size(), 3u);
  ASSERT_EQ(read.sweeps[0].linked.size(), 1u);
  EXPECT_EQ(read.sweeps[0].linked[0].parameter, FindParameter("b_undesirable"));
  EXPECT_EQ(read.sweeps[0].linked[0].values, (std::vector<double>{1, 2}));
}

// The exemplar account's batch is written as states were before there were other accounts, and
// reads back the same whether it names its account or not; a name no account has is refused.
// Another account is named, with its own parameters only, and reads back as it was.
TEST(StateFile, TheAccountIsNamedUnlessItIsTheExemplar) {
  BatchDesign design;
  design.runs = 2;
  design.points = {design.parameters};
  Json json = DesignJson(design);
  EXPECT_FALSE(json.contains("account"));
  EXPECT_EQ(json["parameters"].size(), ParametersOf(AccountId::Exemplar).size());
  json["account"] = "exemplar";
  EXPECT_EQ(ReadDesign(json).points, design.points);
  json["account"] = "prototype";
  try {
    (void)ReadDesign(json);
    ADD_FAILURE() << "an unknown account was read";
  } catch (const StateError& e) {
    EXPECT_STREQ(e.what(), "batch.account: unknown account 'prototype'");
  }
  BatchDesign regression = design;
  regression.parameters.account = AccountId::Regression;
  regression.parameters.registration = 0.25;
  regression.points = {regression.parameters};
  const Json named = DesignJson(regression);
  EXPECT_EQ(named["account"], "regression");
  EXPECT_EQ(named["parameters"].size(), ParametersOf(AccountId::Regression).size());
  EXPECT_FALSE(named["parameters"].contains("loss"));
  EXPECT_EQ(ReadDesign(named).points, regression.points);
}

// Brackets inside strings, escaped quotes among them, do not count towards the nesting that a
// state may not pass; the same brackets outside a string do.
TEST(StateFile, OnlyNestingOutsideStringsIsBounded) {
  BatchDesign design;
  design.points = {design.parameters};
  design.runs = 1;
  BatchState state{"quillane-sim \\\"" + std::string(100, '[') + "\"{", design, {0, 1}, {}};
  state.points.push_back({RunsOfPoint({0, 1}, 1, 0), {}});
  state.points[0].stats.Add({{0.5, -0.5}, {{{0, 0, 0}, {0, 18, 8}, {0, 9, 4}}}, 0});
  testing::Scratch scratch;
  const std::string path = scratch.Path("state.json");
  OutputFile file(path);
  ASSERT_EQ(testing::ErrorOf(Then(WriteState(file, state), [&] { return file.Commit(); })), "");
  const Result<BatchState> read = ReadStateFile(path);
  ASSERT_EQ(testing::ErrorOf(read), "");
  EXPECT_EQ(read->program, state.program);

  const std::string deep = scratch.Path("deep.json");
  testing::WriteFile(deep, std::string(33, '[') + std::string(33, ']'));
  EXPECT_EQ(testing::ErrorOf(ReadStateFile(deep)),
            deep + ": not a state file: nested more than 32 deep");
  testing::WriteFile(deep, std::string(32, '[') + std::string(32, ']'));
  EXPECT_EQ(testing::ErrorOf(ReadStateFile(deep)), deep + ": not a state file of quillane-sim");
}

}  // namespace
}  // namespace quillane
