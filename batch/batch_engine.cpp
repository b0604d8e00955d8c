#include "batch/batch_engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "accounts/account_runner.h"
#include "batch/chunk_ring.h"

namespace quillane {
namespace {

constexpr std::chrono::milliseconds StopPollInterval(20);

// What a worker keeps from chunk to chunk, so that no chunk allocates: a runner for each account
// the plan's points name, made for that account's points, and room for the outcomes of a chunk.
struct Worker {
  std::array<std::unique_ptr<AccountRunner>, Accounts.size()> runners;
  std::vector<Outcome> results;

  explicit Worker(const BatchPlan& plan) : results(plan.chunkRuns) {
    for (const AccountInfo& account : Accounts) {
      std::vector<ModelParameters> designs;
      for (const ModelParameters& point : plan.points)
        if (point.account == account.id) designs.push_back(point);
      if (designs.empty()) continue;
      runners[static_cast<std::size_t>(account.id)] =
          MakeRunner(account.id, {designs, plan.lockstep, plan.keepLogs});
    }
  }
  AccountRunner& RunnerOf(const ModelParameters& design) {
    return *runners[static_cast<std::size_t>(design.account)];
  }
};

// Consecutive work items of one point, from run `firstRun` on.
struct Stretch {
  std::uint64_t point;
  std::uint64_t firstRun;
  std::span<RunRecord> records;
};

void Label(const BatchPlan& plan, const Stretch& stretch, std::size_t i) {
  RunRecord& record = stretch.records[i];
  record.point = stretch.point;
  record.run = stretch.firstRun + i;
  record.seed = SeedOfRun(plan, record.run);
}

// The stretch's runs in one call of its account's runner.
void FillStretch(const BatchPlan& plan, const Stretch& stretch, Chunk& chunk, Worker& worker) {
  const ModelParameters& design = plan.points[stretch.point];
  const auto results = std::span(worker.results).first(stretch.records.size());
  const OutcomeLogs logs{chunk.log, chunk.logEnds};
  worker.RunnerOf(design).Run(design, SeedOfRun(plan, stretch.firstRun), results,
                              plan.keepLogs ? &logs : nullptr);
  for (std::size_t i = 0; i < results.size(); ++i) {
    Label(plan, stretch, i);
    stretch.records[i].results = results[i];
  }
}

// A chunk may end one point and begin the next: each point's stretch of it is run on its own.
void FillChunk(const BatchPlan& plan, std::uint64_t chunkIndex, Chunk& chunk, Worker& worker) {
  const ItemRange items = PlanItems(plan);
  const std::uint64_t first = items.begin + chunkIndex * plan.chunkRuns;
  chunk.records.resize(std::min<std::uint64_t>(plan.chunkRuns, items.end - first));
  chunk.log.clear();
  chunk.logEnds.clear();
  for (std::size_t done = 0; done < chunk.records.size();) {
    const std::uint64_t item = first + done;
    const std::uint64_t point = item / plan.runs;
    const std::uint64_t run = item % plan.runs;
    const auto length = static_cast<std::size_t>(
        std::min<std::uint64_t>(chunk.records.size() - done, plan.runs - run));
    FillStretch(plan, {point, run, std::span(chunk.records).subspan(done, length)}, chunk, worker);
    done += length;
  }
}

// Fills the next chunk that is free to be claimed, if any.
bool FillNext(const BatchPlan& plan, ChunkRing& ring, Worker& worker) {
  const auto chunk = ring.Claim();
  if (!chunk) return false;
  FillChunk(plan, *chunk, ring.Slot(*chunk), worker);
  ring.Publish(*chunk);
  return true;
}

// An exception cannot leave a thread: what a worker fails with (no memory for its state or its
// chunk) goes to the consumer, which throws it on the thread that called RunBatch.
void Work(const BatchPlan& plan, ChunkRing& ring) {
  try {
    Worker worker(plan);
    while (FillNext(plan, ring, worker)) {
    }
  } catch (...) {
    ring.Fail(std::current_exception());
  }
}

// Hands the chunks on in order. `inlineWorker`, when given, fills each chunk on this thread just
// before it is handed on: no worker thread could be started.
BatchEnd Consume(const BatchPlan& plan, std::uint64_t chunkCount, ChunkRing& ring,
                 BatchConsumer& consumer, const std::atomic<bool>& stop, Worker* inlineWorker) {
  for (std::uint64_t c = 0; c < chunkCount; ++c) {
    if (inlineWorker) FillNext(plan, ring, *inlineWorker);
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

std::jthread StartThread(std::function<void()> work) {
  return std::jthread(std::move(work));
}

std::uint32_t ChunkRunsOf(const BatchPlan& plan) {
  double largest = 1;
  for (const ModelParameters& point : plan.points) largest = std::max(largest, RunCost(point));
  const double runs = std::floor(StandardChunkCost / largest);
  return static_cast<std::uint32_t>(std::clamp(runs, 1.0, static_cast<double>(plan.chunkRuns)));
}

BatchEnd RunBatch(const BatchPlan& given, BatchConsumer& consumer, const std::atomic<bool>& stop,
                  const ThreadStarter& start) {
  const std::uint64_t items = PlanItems(given).Size();
  if (items == 0) return BatchEnd::Completed;
  BatchPlan plan = given;
  plan.chunkRuns = ChunkRunsOf(given);
  const std::uint64_t chunkCount = (items - 1) / plan.chunkRuns + 1;
  const auto workers = static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(plan.threads, 1)), chunkCount));
  ChunkRing ring(workers * static_cast<std::size_t>(std::max(plan.chunksPerThread, 1)), chunkCount);
  std::vector<std::jthread> threads;
  threads.reserve(workers);
  // Declared after the threads, so the ring is closed before they are joined, however this ends.
  const struct CloseOnExit {
    ChunkRing& ring;
    ~CloseOnExit() { ring.Close(); }
  } closer{ring};
  try {
    for (std::size_t w = 0; w < workers; ++w) threads.push_back(start([&] { Work(plan, ring); }));
  } catch (const std::system_error&) {
    // Run on the workers that did start.
  }
  std::optional<Worker> inlineWorker;
  if (threads.empty()) inlineWorker.emplace(plan);
  return Consume(plan, chunkCount, ring, consumer, stop, inlineWorker ? &*inlineWorker : nullptr);
}

}  // namespace quillane
