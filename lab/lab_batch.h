#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "quillane/batch.h"

namespace quillane {

// A run of the batch picked out by its z of group A; the first run wins a tie.
struct MarkedRun {
  std::uint64_t run = 0;
  double zA = 0;
};

// What a batch has gathered so far.
struct LabProgress {
  // The statistics of every point begun, in point order; the last may be still running.
  std::vector<BatchStatistics> points;
  std::uint64_t runsDone = 0;   // over all points
  std::optional<BatchEnd> end;  // nothing while it runs
  // The runs of the first point with the smallest and the largest z_A.
  std::optional<MarkedRun> smallest, largest;
  std::chrono::steady_clock::duration elapsed{};
};

// A batch running on a thread of its own (which runs the engine's workers), so that a window
// stays responsive: the window asks for what it has gathered as often as it draws. Cancel, or
// the destructor, stops it within a fraction of a second; the destructor waits for it.
class LabBatch {
 public:
  explicit LabBatch(Batch batch);
  ~LabBatch();
  LabBatch(const LabBatch&) = delete;
  LabBatch& operator=(const LabBatch&) = delete;

  const Batch& Spec() const { return batch_; }
  // The work items of the batch: its runs times its points.
  std::uint64_t WorkItems() const { return workItems_; }
  void Cancel() { stop_ = true; }
  // Brings `progress` up to date, copying only the points that changed since it was last given.
  void Update(LabProgress& progress) const;

 private:
  class Gatherer;

  Batch batch_;
  std::uint64_t workItems_ = 0;
  std::vector<AccountId> accounts_;  // by point
  std::atomic<bool> stop_ = false;
  mutable std::mutex mutex_;
  LabProgress gathered_;  // under mutex_
  std::chrono::steady_clock::time_point start_;
  std::jthread thread_;  // last: joined before the rest goes
};

}  // namespace quillane
