/*
 * Turns a batch request into a checked design and a plan, runs the plan on the engine and gathers
 * each point's statistics. DesignOf refuses bad input before a run is made. ObservedRuns then
 * takes the runs in order, passes each to the observer and closes a point after its last run. How
 * the engine ended decides whether the caller gets the result, an interruption or the observer's
 * own reason.
 */
#include "quillane/batch.h"

#include <algorithm>
#include <string>

#include "batch/batch_engine.h"
#include "quillane/parameters.h"
#include "sweep/sweep_grid.h"

namespace quillane {
namespace {

// Progress is told only every so many runs, so that an observer may look at the clock.
constexpr std::uint64_t ProgressStride = 256;

// Gathers each point's statistics from the runs as they come in run order and tells the
// observer of every run, the progress and every point.
class ObservedRuns final : public BatchConsumer {
 public:
  ObservedRuns(const BatchDesign& design, ItemRange items, BatchObserver& observer,
               std::vector<BatchStatistics>* kept)
      : runsPerPoint_(design.runs),
        items_(items),
        points_(design.points),
        observer_(observer),
        kept_(kept) {}

  bool Take(const RunRecord& run, std::string_view log) override {
    point_.Add(run.results, points_[run.point].account);
    if (!observer_.Run(run, log)) return false;
    // Items are numbered across the points: with 100 runs a point, run 5 of point 2 is item 205,
    // and in a shard that begins at item 150 it is the 56th done.
    const std::uint64_t item = run.point * runsPerPoint_ + run.run;
    const std::uint64_t done = item + 1 - items_.begin;
    if (done % ProgressStride == 0) observer_.Progress(done);
    // A shard may end in the middle of a point; its last item closes that point too, with
    // statistics of only the runs the shard held.
    if (run.run + 1 == runsPerPoint_ || item + 1 == items_.end) {
      if (kept_) kept_->push_back(point_);
      if (!observer_.Point(run.point, point_)) return false;
      // The next point starts from empty statistics; this relies on the runs of a point arriving
      // together.
      point_ = BatchStatistics{};
    }
    return true;
  }

 private:
  std::uint64_t runsPerPoint_;
  ItemRange items_;
  const std::vector<ModelParameters>& points_;
  BatchObserver& observer_;
  std::vector<BatchStatistics>* kept_;
  BatchStatistics point_;
};

BatchPlan PlanOf(const Batch& batch, const BatchDesign& design) {
  BatchPlan plan;
  plan.runs = design.runs;
  plan.firstSeed = design.firstSeed;
  plan.points = design.points;
  if (batch.shard) plan.part = ShardItems(design.WorkItems(), *batch.shard);
  plan.threads = ThreadsOf(batch);
  plan.keepLogs = batch.keepLogs;
  plan.lockstep = batch.lockstep;
  return plan;
}

}  // namespace

bool BatchObserver::Run(const RunRecord&, std::string_view) {
  return true;
}
bool BatchObserver::Point(std::uint64_t, const BatchStatistics&) {
  return true;
}
void BatchObserver::Progress(std::uint64_t) {}
std::string BatchObserver::RefusedBy() const {
  return "the batch was stopped by its observer";
}

int ThreadsOf(const Batch& batch) {
  return WorkerThreads(batch.threads);
}

Result<BatchDesign> DesignOf(const Batch& batch) {
  if (batch.runs == 0) return UsageError("a batch needs at least one run");
  // Zero threads passes this check and is left to WorkerThreads to settle.
  if (batch.threads < 0 || batch.threads > MaxThreads)
    return UsageError("a batch takes 1 to " + std::to_string(MaxThreads) + " threads");
  if (batch.shard && batch.shard->index >= batch.shard->count)
    return UsageError("a shard's index must be below its count");
  if (Result<> grid = CheckSweeps(batch.sweeps); !grid) return std::unexpected(grid.error());
  const std::uint64_t count = PointCount(batch.sweeps);
  // Dividing avoids forming a product that could overflow: with 2^32 points, 2^32 - 1 runs pass
  // and 2^32 are refused. The item numbers in ObservedRuns rely on this bound.
  if (batch.runs > UINT64_MAX / count)
    return UsageError("the runs times the number of points must be below 2^64");
  BatchDesign design{batch.parameters, batch.sweeps, SweepPoints(batch.parameters, batch.sweeps),
                     batch.seed, batch.runs};
  if (Result<> valid = ValidatePoints(design.points); !valid)
    return std::unexpected(std::move(valid.error()));
  return design;
}

Result<BatchResult> RunBatch(const Batch& batch, BatchObserver& observer,
                             const std::atomic<bool>& stop) {
  Result<BatchDesign> design = DesignOf(batch);
  if (!design) return std::unexpected(design.error());
  const BatchPlan plan = PlanOf(batch, *design);
  // The design moves into the result before the consumer is made, because ObservedRuns keeps a
  // reference to the design's points and must refer to the ones that stay.
  BatchResult result{std::move(*design), PlanItems(plan), {}};
  ObservedRuns runs(result.design, result.items, observer,
                    batch.keepPoints ? &result.points : nullptr);
  switch (RunBatch(plan, runs, stop)) {
    case BatchEnd::Completed:
      return result;
    case BatchEnd::Stopped:
      return InterruptedError();
    case BatchEnd::Refused:
      break;
  }
  // Reached only on a refusal, whose reason the observer knows and the engine does not.
  return Failed(observer.RefusedBy());
}

}  // namespace quillane
