#pragma once

// A batch: runs × points of seeded runs, on several threads, with the exact statistics of every
// point. Run i of every point has seed `seed + i` (modulo 2^64), so a batch gives the same bits
// whatever its threads, its shards or the machine.
//
//   quillane::Batch batch{.runs = 10000, .seed = 1};
//   batch.sweeps.push_back(*quillane::ReadSweep("loss=0:0.5:0.25"));
//   quillane::BatchObserver quiet;
//   std::atomic<bool> stop = false;
//   auto result = quillane::RunBatch(batch, quiet, stop);
//   if (result) std::puts(quillane::ReportText(result->design, result->points).c_str());

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "base/result.h"
#include "batch/batch_engine.h"
#include "batch/batch_plan.h"
#include "batch/batch_shard.h"
#include "batch/batch_statistics.h"
#include "model/model_parameters.h"
#include "sweep/batch_design.h"
#include "sweep/sweep_values.h"

namespace quillane {

// A batch described as one value.
struct Batch {
  std::uint64_t runs = 0;  // per point, at least 1
  std::uint64_t seed = 0;  // of run 0
  int threads = 0;         // 1 .. MaxThreads; 0 takes the hardware's threads
  ModelParameters parameters{};
  std::vector<Sweep> sweeps{};   // at most MaxSweeps; none for a batch of one design
  std::optional<Shard> shard{};  // run only this piece of the work items
  bool keepLogs = false;         // hand every run's ten log lines to the observer
  bool keepPoints = true;        // return every point's statistics in BatchResult::points
  // False keeps every run on the plain single-run path; the results are the same.
  bool lockstep = true;
};

// Told what a batch does, on the thread that called RunBatch, in run order. Returning false from
// Run or Point stops the batch; RunBatch then fails with the observer's reason (RefusedBy).
class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  // Every run, with its ten log lines (each ended by a newline) when the batch keeps logs.
  virtual bool Run(const RunRecord& run, std::string_view log);
  // The statistics of a point once its last run (of the batch or of the shard) is in.
  virtual bool Point(std::uint64_t point, const BatchStatistics& stats);
  // The runs done so far, every so many runs.
  virtual void Progress(std::uint64_t done);
  // Why the observer refused to go on, when it did.
  virtual std::string RefusedBy() const;
};

struct BatchResult {
  BatchDesign design;
  ItemRange items;                      // the work items run: all, or the shard's
  std::vector<BatchStatistics> points;  // of the points the items reach, when kept
};

// The design the batch runs: a usage error when its parameters, sweeps, runs or threads are not
// ones it can run.
Result<BatchDesign> DesignOf(const Batch& batch);

// The threads the batch runs on: its own, or the hardware's (at most MaxThreads).
int ThreadsOf(const Batch& batch);

// Runs the batch. Interrupted when `stop` was set (it may be set from a signal handler or
// another thread); a failure with the observer's reason when it refused.
Result<BatchResult> RunBatch(const Batch& batch, BatchObserver& observer,
                             const std::atomic<bool>& stop);

}  // namespace quillane
