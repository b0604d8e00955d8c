// The results of a group of runs: the evaluation side by side, then recall run by run.
// Included once per compiled target.
#if defined(QUILLANE_KERNEL_RUN_MEASURES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_KERNEL_RUN_MEASURES_INL_H_
#undef QUILLANE_KERNEL_RUN_MEASURES_INL_H_
#else
#define QUILLANE_KERNEL_RUN_MEASURES_INL_H_
#endif

#include <cstdint>

#include "hwy/highway.h"
#include "kernel/group_evaluation-inl.h"
#include "kernel/kernel_workspace.h"
#include "kernel/recall-inl.h"
#include "run/run_results.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The results of the group's first `count` runs: sink(lane, results).
template <class Sink>
void MeasureGroup(KernelWorkspace& ws, std::size_t count, RecallRun& recall, Sink&& sink) {
  EvaluateGroup(ws, count);
  for (std::size_t lane = 0; lane < count; ++lane) {
    RunResults results;
    results.z = ws.groupZ[lane];
    results.counts = RecallLane(ws, lane, recall);
    results.faded = static_cast<int>(ws.groupFaded[lane]);
    sink(lane, results);
  }
}

// Puts packed runs into the group's lanes, as DrawGroup leaves drawn ones.
inline void LoadGroup(KernelWorkspace& ws, const PackedRun* runs, std::size_t count) {
  for (std::size_t lane = 0; lane < GroupRuns; ++lane) {
    const PackedRun& run = lane < count ? runs[lane] : PackedRun{};
    ws.group[lane] = run;
    ws.groupGroupNegative[lane] = run.groupNegative;
    ws.groupValenceNegative[lane] = run.valenceNegative;
    ws.groupGroupB[lane] = run.groupB;
    ws.groupUndesirable[lane] = run.undesirable;
    for (int k = 0; k < StimulusCount; ++k) {
      ws.groupNegative[k][lane] = run.negative[k];
      ws.groupKept[k][lane] = run.kept[k];
    }
  }
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
