#pragma once

#include <atomic>
#include <functional>
#include <string_view>
#include <thread>

#include "batch/batch_plan.h"

namespace quillane {

// Receives the runs of a batch one by one, in run order, on the thread that called RunBatch.
class BatchConsumer {
 public:
  virtual ~BatchConsumer() = default;
  // `log` holds the run's ten lines, each ended by a newline, when the plan keeps logs, and is
  // empty otherwise. Returning false stops the batch.
  virtual bool Take(const RunRecord& run, std::string_view log) = 0;
};

enum class BatchEnd {
  Completed,  // every run was handed to the consumer
  Stopped,    // `stop` was set before the last run was handed on
  Refused,    // the consumer returned false
};

// The work items a worker takes at a time: plan.chunkRuns at most, and no more than cost about
// StandardChunkCost for the plan's costliest design, so that every chunk takes about as long.
std::uint32_t ChunkRunsOf(const BatchPlan& plan);

// Starts a worker running `work`, or throws std::system_error as std::jthread's constructor does
// when the system has no thread to give (ulimit -u, or no memory left for a stack under ulimit -v).
using ThreadStarter = std::function<std::jthread(std::function<void()> work)>;
std::jthread StartThread(std::function<void()> work);

// Runs the plan on plan.threads workers, each with its own model state, and hands the runs to
// the consumer in run order, whatever the scheduling. `stop` is polled while waiting, so it may be
// set from a signal handler; it is seen within one chunk of runs, which is sized by the cost of a
// run (see ChunkRunsOf). When fewer workers can be started than planned the batch runs on those
// that did start, and on the calling thread itself when none did: the same results. What a
// worker fails with (std::bad_alloc) is thrown here, once the workers have stopped.
BatchEnd RunBatch(const BatchPlan& plan, BatchConsumer& consumer, const std::atomic<bool>& stop,
                  const ThreadStarter& start = StartThread);

}  // namespace quillane
