#include "run/batch_engine.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "run/chunk_ring.h"
#include "run/seeded_run.h"
#include "run/text_log.h"

namespace quillane {
namespace {

constexpr std::chrono::milliseconds StopPollInterval(20);

// The worker's state takes each point's design as its first run comes up; it was made for the
// largest design of the plan, so this allocates nothing.
template <class Log>
void FillRecords(const BatchPlan& plan, std::uint64_t first, Chunk& chunk, ModelState& model,
                 Log& log) {
  for (std::size_t i = 0; i < chunk.records.size(); ++i) {
    RunRecord& record = chunk.records[i];
    const std::uint64_t item = first + i;
    record.point = item / plan.runs;
    record.run = item % plan.runs;
    record.seed = SeedOfRun(plan, record.run);
    const ModelParameters& design = plan.points[record.point];
    if (model.Parameters() != design) model.SetParameters(design);
    record.results = RunWithSeed(model, record.seed, log);
    if (plan.keepLogs) chunk.logEnds.push_back(chunk.log.size());
  }
}

void FillChunk(const BatchPlan& plan, std::uint64_t chunkIndex, Chunk& chunk, ModelState& model) {
  const ItemRange items = PlanItems(plan);
  const std::uint64_t first = items.begin + chunkIndex * plan.chunkRuns;
  chunk.records.resize(std::min<std::uint64_t>(plan.chunkRuns, items.end - first));
  chunk.log.clear();
  chunk.logEnds.clear();
  if (plan.keepLogs) {
    TextLog log(chunk.log);
    FillRecords(plan, first, chunk, model, log);
  } else {
    NullLog log;
    FillRecords(plan, first, chunk, model, log);
  }
}

void Work(const BatchPlan& plan, ChunkRing& ring) {
  ModelState model(LargestDesign(plan.points));
  while (const auto chunk = ring.Claim()) {
    FillChunk(plan, *chunk, ring.Slot(*chunk), model);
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
  const std::uint64_t items = PlanItems(plan).Size();
  if (items == 0) return BatchEnd::Completed;
  const std::uint64_t chunkCount = (items - 1) / plan.chunkRuns + 1;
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
