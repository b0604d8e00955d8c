#pragma once

#include <atomic>
#include <string_view>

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

// Runs the plan on plan.threads workers, each with its own model state, and hands the runs to
// the consumer in run order, whatever the scheduling. `stop` is polled while waiting, so it may be
// set from a signal handler.
BatchEnd RunBatch(const BatchPlan& plan, BatchConsumer& consumer, const std::atomic<bool>& stop);

}  // namespace quillane
