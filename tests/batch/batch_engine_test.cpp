#include "batch/batch_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <tuple>
#include <vector>

#include "batch/chunk_ring.h"

namespace quillane {
namespace {

// Keeps every run it is handed; refuses the run numbered refuseAt, or sets `stop` when it is
// handed the run numbered stopAt.
class KeepingConsumer final : public BatchConsumer {
 public:
  bool Take(const RunRecord& run, std::string_view log) override {
    if (run.run == refuseAt) return false;
    records.push_back(run);
    logs.emplace_back(log);
    if (run.run == stopAt) stop.store(true);
    return true;
  }
  std::vector<RunRecord> records;
  std::vector<std::string> logs;
  std::uint64_t refuseAt = UINT64_MAX;
  std::uint64_t stopAt = UINT64_MAX;
  std::atomic<bool> stop{false};
};

void RunPlan(const BatchPlan& plan, KeepingConsumer& consumer) {
  EXPECT_EQ(RunBatch(plan, consumer, consumer.stop), BatchEnd::Completed);
}

BatchPlan SmallPlan(int threads) {
  BatchPlan plan;
  plan.runs = 61;
  plan.firstSeed = UINT64_MAX - 29;  // the seeds wrap past 2^64 - 1 to 0 half-way
  plan.threads = threads;
  plan.keepLogs = true;
  plan.chunkRuns = 4;
  plan.chunksPerThread = 2;
  return plan;
}

bool SameResults(const RunResults& a, const RunResults& b) {
  return a.z == b.z && a.counts == b.counts && a.faded == b.faded;
}

// Run i of a batch is the single run of seed first + i: same log, same results.
TEST(RunBatch, RunIIsTheSingleRunWithSeedFirstPlusI) {
  const BatchPlan plan = SmallPlan(3);
  KeepingConsumer batch;
  RunPlan(plan, batch);
  ASSERT_EQ(batch.records.size(), plan.runs);
  for (std::uint64_t i = 0; i < plan.runs; ++i) {
    const std::uint64_t seed = plan.firstSeed + i;
    ModelState model;
    RandomSource rng(seed);
    NullDrawing drawing;
    LinesLog lines;
    const RunResults single = RunExperiment(model, rng, drawing, lines);
    std::string log;
    for (const auto& line : lines.lines) log += line + "\n";
    const RunRecord& r = batch.records[i];
    EXPECT_EQ(r.run, i);
    EXPECT_EQ(r.seed, seed);
    EXPECT_TRUE(SameResults(r.results, single)) << "run " << i;
    EXPECT_EQ(batch.logs[i], log) << "run " << i;
  }
  EXPECT_EQ(batch.records[29].seed, UINT64_MAX);
  EXPECT_EQ(batch.records[30].seed, 0u);
}

TEST(RunBatch, ThreadCountAndChunkingChangeNothing) {
  KeepingConsumer one;
  RunPlan(SmallPlan(1), one);
  for (int threads : {2, 5}) {
    for (std::uint32_t chunkRuns : {1u, 4u, 1024u}) {
      BatchPlan plan = SmallPlan(threads);
      plan.chunkRuns = chunkRuns;
      KeepingConsumer other;
      RunPlan(plan, other);
      ASSERT_EQ(other.records.size(), one.records.size());
      EXPECT_EQ(other.logs, one.logs) << threads << " threads, chunks of " << chunkRuns;
      for (std::size_t i = 0; i < one.records.size(); ++i)
        EXPECT_TRUE(SameResults(other.records[i].results, one.records[i].results)) << i;
    }
  }
}

TEST(RunBatch, WithoutLogsHandsOnEmptyLogsAndTheSameResults) {
  BatchPlan plan = SmallPlan(2);
  KeepingConsumer withLogs, without;
  RunPlan(plan, withLogs);
  plan.keepLogs = false;
  RunPlan(plan, without);
  ASSERT_EQ(without.records.size(), withLogs.records.size());
  for (std::size_t i = 0; i < without.records.size(); ++i) {
    EXPECT_EQ(without.logs[i], "");
    EXPECT_TRUE(SameResults(without.records[i].results, withLogs.records[i].results)) << i;
  }
}

// Three designs of different sizes, so that a worker's state changes shape between points.
BatchPlan SweepPlan(int threads, std::uint32_t chunkRuns) {
  BatchPlan plan = SmallPlan(threads);
  plan.runs = 7;
  plan.chunkRuns = chunkRuns;
  plan.points.assign(3, ModelParameters{});
  plan.points[1].loss = 0.6;
  plan.points[1].b_desirable = 18;
  plan.points[2].group_noise = 0;
  plan.points[2].exponent = 5;
  return plan;
}

// Run i of point p is the single run with seed first + i and p's design; points come in order.
TEST(RunBatch, RunIOfPointPIsTheSingleRunOfThatDesign) {
  const BatchPlan plan = SweepPlan(2, 3);
  KeepingConsumer batch;
  RunPlan(plan, batch);
  ASSERT_EQ(batch.records.size(), plan.runs * plan.points.size());
  for (std::size_t index = 0; index < batch.records.size(); ++index) {
    const RunRecord& r = batch.records[index];
    EXPECT_EQ(r.point, index / plan.runs);
    EXPECT_EQ(r.run, index % plan.runs);
    ModelState model(plan.points[r.point]);
    RandomSource rng(plan.firstSeed + r.run);
    NullDrawing drawing;
    LinesLog lines;
    const RunResults single = RunExperiment(model, rng, drawing, lines);
    std::string log;
    for (const auto& line : lines.lines) log += line + "\n";
    EXPECT_EQ(r.seed, plan.firstSeed + r.run);
    EXPECT_TRUE(SameResults(r.results, single)) << "point " << r.point << ", run " << r.run;
    EXPECT_EQ(batch.logs[index], log) << "point " << r.point << ", run " << r.run;
  }
}

TEST(RunBatch, SweepsGiveTheSameRunsForAnyThreadsAndChunks) {
  KeepingConsumer one;
  RunPlan(SweepPlan(1, 1024), one);
  for (const auto& [threads, chunkRuns] : {std::pair{2, 1u}, {3, 5u}, {5, 7u}}) {
    KeepingConsumer other;
    RunPlan(SweepPlan(threads, chunkRuns), other);
    EXPECT_EQ(other.logs, one.logs) << threads << " threads, chunks of " << chunkRuns;
    ASSERT_EQ(other.records.size(), one.records.size());
    for (std::size_t i = 0; i < one.records.size(); ++i)
      EXPECT_TRUE(SameResults(other.records[i].results, one.records[i].results)) << i;
  }
}

// Designs of the kernel's sizes with other parameters, and one of other sizes between them.
BatchPlan LockstepPlan(int threads, std::uint32_t chunkRuns) {
  BatchPlan plan = SmallPlan(threads);
  plan.keepLogs = false;
  plan.runs = 13;
  plan.chunkRuns = chunkRuns;
  plan.points.assign(5, ModelParameters{});
  plan.points[1].loss = 0.77;
  plan.points[1].exponent = 15;
  plan.points[2].b_desirable = 18;
  plan.points[3].fade = 0;
  plan.points[3].shuffle_passes = 0;
  plan.points[4].loss = 1;
  plan.points[4].exponent = 1;
  plan.points[4].shuffle_passes = 100;
  return plan;
}

// Without logs the points of the kernel's sizes go through the lockstep kernel, whose parameters
// follow the point: the same records as the plain path, for any number of threads and any chunk
// size, chunks that span points included.
TEST(RunBatch, LockstepRunsAreThePlainRuns) {
  BatchPlan plain = LockstepPlan(1, 1024);
  plain.lockstep = false;
  KeepingConsumer expected;
  RunPlan(plain, expected);
  for (const auto& [threads, chunkRuns] : {std::pair{1, 1024u}, {1, 1u}, {3, 7u}, {2, 20u}}) {
    KeepingConsumer lockstep;
    RunPlan(LockstepPlan(threads, chunkRuns), lockstep);
    ASSERT_EQ(lockstep.records.size(), expected.records.size());
    for (std::size_t i = 0; i < expected.records.size(); ++i) {
      const RunRecord& r = lockstep.records[i];
      const RunRecord& e = expected.records[i];
      EXPECT_EQ(std::tie(r.point, r.run, r.seed), std::tie(e.point, e.run, e.seed)) << i;
      EXPECT_TRUE(SameResults(r.results, e.results))
          << threads << " threads, chunks of " << chunkRuns << ", point " << e.point << ", run "
          << e.run;
    }
  }
}

TEST(RunBatch, RefusalAndStopEndTheBatchAtThatRun) {
  struct Case {
    std::uint64_t refuseAt, stopAt;
    BatchEnd end;
    std::size_t kept;
  };
  for (const Case c :
       {Case{17, UINT64_MAX, BatchEnd::Refused, 17}, Case{UINT64_MAX, 17, BatchEnd::Stopped, 20}}) {
    KeepingConsumer consumer;
    consumer.refuseAt = c.refuseAt;
    consumer.stopAt = c.stopAt;
    EXPECT_EQ(RunBatch(SmallPlan(2), consumer, consumer.stop), c.end);
    // A stop is seen between chunks: the chunk of run 17 (runs 16 to 19) is still handed on.
    EXPECT_EQ(consumer.records.size(), c.kept);
  }
}

TEST(RunBatch, AStopSetBeforehandRunsNothing) {
  KeepingConsumer consumer;
  consumer.stop = true;
  EXPECT_EQ(RunBatch(SmallPlan(2), consumer, consumer.stop), BatchEnd::Stopped);
  EXPECT_TRUE(consumer.records.empty());
}

// The ring lets workers run ahead of the consumer by at most its capacity.
TEST(ChunkRing, ClaimWaitsWhileTheRingIsFullAndEndsAfterTheLastChunk) {
  ChunkRing ring(2, 3);
  EXPECT_EQ(ring.Claim(), 0u);
  EXPECT_EQ(ring.Claim(), 1u);
  auto third = std::async(std::launch::async, [&] { return ring.Claim(); });
  EXPECT_EQ(third.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  ring.Publish(0);
  ASSERT_TRUE(ring.WaitPublished(0, std::chrono::milliseconds(0)));
  EXPECT_FALSE(ring.WaitPublished(1, std::chrono::milliseconds(0)));
  ring.Release(0);
  EXPECT_EQ(third.get(), 2u);
  EXPECT_EQ(ring.Claim(), std::nullopt);
}

TEST(ChunkRing, CloseWakesAWaitingWorker) {
  ChunkRing ring(1, 5);
  EXPECT_EQ(ring.Claim(), 0u);
  auto waiting = std::async(std::launch::async, [&] { return ring.Claim(); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  ring.Close();
  EXPECT_EQ(waiting.get(), std::nullopt);
}

}  // namespace
}  // namespace quillane
