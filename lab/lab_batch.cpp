/*
 * Runs one batch on a background thread while another thread follows it. The constructor settles
 * the spec and the account of each point, then starts the thread; there RunBatch hands runs to the
 * Gatherer, which adds them to gathered_ under mutex_. Update copies gathered_ out under the same
 * mutex, and how the batch ended is entered there last.
 */
#include "lab/lab_batch.h"

#include <algorithm>

namespace quillane {

// Takes the runs on the batch's thread, in run order.
class LabBatch::Gatherer final : public BatchObserver {
 public:
  explicit Gatherer(LabBatch& batch) : batch_(batch) {}
  bool Run(const RunRecord& run, std::string_view /*log*/) override {
    const std::lock_guard lock(batch_.mutex_);
    LabProgress& p = batch_.gathered_;
    if (p.points.size() <= run.point) p.points.resize(run.point + 1);
    // Each point's evaluation is its account's favour of A, as the batch's own statistics take it.
    p.points[run.point].Add(run.results, batch_.accounts_[run.point]);
    ++p.runsDone;
    if (run.point == 0) Mark(run);
    return true;
  }

 private:
  void Mark(const RunRecord& run) {
    LabProgress& p = batch_.gathered_;
    const double z = run.results.z[0];
    if (!p.smallest || z < p.smallest->zA) p.smallest = MarkedRun{run.run, z};
    if (!p.largest || z > p.largest->zA) p.largest = MarkedRun{run.run, z};
  }
  LabBatch& batch_;
};

LabBatch::LabBatch(Batch batch)
    : batch_(std::move(batch)), start_(std::chrono::steady_clock::now()) {
  batch_.keepLogs = false;
  batch_.keepPoints = false;  // the gatherer keeps them as they grow
  const Result<BatchDesign> design = DesignOf(batch_);
  workItems_ = design ? design->WorkItems() : 0;
  // Must be complete before the thread starts, as the gatherer looks up a run's account by its
  // point.
  if (design)
    for (const ModelParameters& point : design->points) accounts_.push_back(point.account);
  thread_ = std::jthread([this] {
    Gatherer gatherer(*this);
    const Result<BatchResult> result = RunBatch(batch_, gatherer, stop_);
    const std::lock_guard lock(mutex_);
    gathered_.end = result                                          ? BatchEnd::Completed
                    : result.error().kind == ErrorKind::Interrupted ? BatchEnd::Stopped
                                                                    : BatchEnd::Refused;
    gathered_.elapsed = std::chrono::steady_clock::now() - start_;
  });
}

LabBatch::~LabBatch() {
  // The thread watches stop_ alone, not the jthread's own stop token, so without this the join
  // would wait for the whole batch.
  Cancel();
}

void LabBatch::Update(LabProgress& progress) const {
  const std::lock_guard lock(mutex_);
  const std::vector<BatchStatistics>& points = gathered_.points;
  // Points before the last one given are finished and do not change.
  const std::size_t from = progress.points.empty() ? 0 : progress.points.size() - 1;
  progress.points.resize(points.size());
  // With 3 points given before and 5 now, copying starts at index 2, the last one given, which may
  // have grown. So `progress` must be empty or come from this same batch.
  std::copy(points.begin() + static_cast<std::ptrdiff_t>(std::min(from, points.size())),
            points.end(),
            progress.points.begin() + static_cast<std::ptrdiff_t>(std::min(from, points.size())));
  progress.runsDone = gathered_.runsDone;
  progress.end = gathered_.end;
  progress.smallest = gathered_.smallest;
  progress.largest = gathered_.largest;
  progress.elapsed = gathered_.end ? gathered_.elapsed : std::chrono::steady_clock::now() - start_;
}

}  // namespace quillane
