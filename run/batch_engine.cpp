/*
 * Runs a batch on worker threads and hands the results to the consumer in run order. Workers claim
 * chunks of consecutive runs, fill the chunk's slot in a shared ring and publish it, while the
 * calling thread waits for the chunks in ascending order, passes on their records and releases
 * each slot. The consumer is therefore called from one thread only, and the order it sees does not
 * depend on which worker finishes first.
 */
#include "run/batch_engine.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "kernel/lockstep_kernel.h"
#include "run/chunk_ring.h"
#include "run/seeded_run.h"
#include "run/text_log.h"

namespace quillane {
namespace {

// Bounds how long a stop request can go unnoticed while Consume waits for a chunk.
constexpr std::chrono::milliseconds StopPollInterval(20);

template <class Log>
void FillRecords(const BatchPlan& plan, std::uint64_t first, Chunk& chunk, ModelState& model,
                 Log& log) {
  for (std::size_t i = 0; i < chunk.records.size(); ++i) {
    RunRecord& record = chunk.records[i];
    record.run = first + i;
    record.seed = SeedOfRun(plan, record.run);
    record.results = RunWithSeed(model, record.seed, log);
    // All runs of a chunk share one text; this end offset lets Consume cut out the lines of each
    // run.
    if (plan.keepLogs) chunk.logEnds.push_back(chunk.log.size());
  }
}

// What a worker keeps from chunk to chunk, so that no chunk allocates: the plain path's model,
// or the lockstep kernel and its results of a chunk.
struct Worker {
  ModelState model;
  std::optional<kernel::LockstepKernel> lockstep;
  std::vector<RunResults> results;

  explicit Worker(const BatchPlan& plan) {
    if (plan.lockstep && !plan.keepLogs) {
      lockstep.emplace();
      results.resize(plan.chunkRuns);
    }
  }
};

void FillLockstepRecords(const BatchPlan& plan, std::uint64_t first, Chunk& chunk, Worker& worker) {
  // The last chunk may be short, so the kernel is given room for just as many results as there are
  // records. Result i is paired below with the seed i places after the first.
  const auto results = std::span(worker.results).first(chunk.records.size());
  worker.lockstep->Run(SeedOfRun(plan, first), results);
  for (std::size_t i = 0; i < results.size(); ++i) {
    RunRecord& record = chunk.records[i];
    record.run = first + i;
    record.seed = SeedOfRun(plan, record.run);
    record.results = results[i];
  }
}

void FillChunk(const BatchPlan& plan, std::uint64_t chunkIndex, Chunk& chunk, Worker& worker) {
  const std::uint64_t first = chunkIndex * plan.chunkRuns;
  // With 2500 runs in chunks of 1024, chunk 2 starts at run 2048 and gets the remaining 452
  // records.
  chunk.records.resize(std::min<std::uint64_t>(plan.chunkRuns, plan.runs - first));
  // The slot may still hold an earlier chunk, whose offsets would otherwise stand before the new
  // ones and give runs the wrong lines.
  chunk.log.clear();
  chunk.logEnds.clear();
  if (worker.lockstep) {
    FillLockstepRecords(plan, first, chunk, worker);
  } else if (plan.keepLogs) {
    TextLog log(chunk.log);
    FillRecords(plan, first, chunk, worker.model, log);
  } else {
    NullLog log;
    FillRecords(plan, first, chunk, worker.model, log);
  }
}

void Work(const BatchPlan& plan, ChunkRing& ring) {
  Worker worker(plan);
  while (const auto chunk = ring.Claim()) {
    FillChunk(plan, *chunk, ring.Slot(*chunk), worker);
    ring.Publish(*chunk);
  }
}

BatchEnd Consume(const BatchPlan& plan, std::uint64_t chunkCount, ChunkRing& ring,
                 BatchConsumer& consumer, const std::atomic<bool>& stop) {
  for (std::uint64_t c = 0; c < chunkCount; ++c) {
    while (!ring.WaitPublished(c, StopPollInterval))
      if (stop.load()) return BatchEnd::Stopped;
    if (stop.load()) return BatchEnd::Stopped;
    const Chunk& chunk = ring.Slot(c);
    std::size_t logStart = 0;
    for (std::size_t i = 0; i < chunk.records.size(); ++i) {
      std::string_view log;
      if (plan.keepLogs) {
        // With ends 120 and 300, the first run gets characters 0 to 119 and the second 120 to 299.
        // The view points into the slot, which can be refilled after Release, so a consumer that
        // keeps the text must copy it.
        log = std::string_view(chunk.log).substr(logStart, chunk.logEnds[i] - logStart);
        logStart = chunk.logEnds[i];
      }
      if (!consumer.Take(chunk.records[i], log)) return BatchEnd::Refused;
    }
    ring.Release(c);
  }
  return BatchEnd::Completed;
}

}  // namespace

BatchEnd RunBatch(const BatchPlan& plan, BatchConsumer& consumer, const std::atomic<bool>& stop) {
  if (plan.runs == 0) return BatchEnd::Completed;
  // Rounds up without a sum that could overflow: 2500 runs in chunks of 1024 give 2499 / 1024 + 1
  // = 3. Zero runs must be dealt with before this, as 0 - 1 would wrap.
  const std::uint64_t chunkCount = (plan.runs - 1) / plan.chunkRuns + 1;
  // The thread count is raised to at least 1 before the cast, which would turn a negative one into
  // a huge number. There are no more workers than chunks, since the extra ones would find nothing
  // to claim.
  const auto workers = static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(plan.threads, 1)), chunkCount));
  ChunkRing ring(workers * static_cast<std::size_t>(std::max(plan.chunksPerThread, 1)), chunkCount);
  std::vector<std::jthread> threads;
  // Declared after the threads, so the ring is closed before they are joined, however this ends.
  const struct CloseOnExit {
    ChunkRing& ring;
    ~CloseOnExit() { ring.Close(); }
  } closer{ring};
  for (std::size_t w = 0; w < workers; ++w) threads.emplace_back([&] { Work(plan, ring); });
  return Consume(plan, chunkCount, ring, consumer, stop);
}

}  // namespace quillane
