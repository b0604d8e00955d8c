#include "kernel/lockstep_kernel.h"

#include "kernel/kernel_workspace.h"
#include "model/random_source.h"

// Compiled once per target; HWY_DYNAMIC_DISPATCH picks the best one the processor runs.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernel/lockstep_kernel.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "kernel/run_generation-inl.h"
#include "kernel/run_measures-inl.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {

void RunBlock(KernelWorkspace& ws, std::uint64_t firstSeed, RunResults* out, std::size_t count) {
  RecallRun recall;
  DrawRuns(ws, firstSeed, count, [&](std::size_t groupRuns) {
    MeasureGroup(ws, groupRuns, recall, [&](std::size_t lane, const RunResults& results) {
      out[ws.groupRun[lane]] = results;
    });
  });
}

void DrawBlock(KernelWorkspace& ws, std::uint64_t firstSeed, PackedRun* out, std::size_t count) {
  DrawRuns(ws, firstSeed, count, [&](std::size_t groupRuns) {
    for (std::size_t lane = 0; lane < groupRuns; ++lane) out[ws.groupRun[lane]] = ws.group[lane];
  });
}

void MeasureBlock(KernelWorkspace& ws, const PackedRun* runs, RunResults* out, std::size_t count) {
  RecallRun recall;
  for (std::size_t first = 0; first < count; first += GroupRuns) {
    const std::size_t groupRuns = std::min(GroupRuns, count - first);
    LoadGroup(ws, runs + first, groupRuns);
    MeasureGroup(ws, groupRuns, recall,
                 [&](std::size_t lane, const RunResults& results) { out[first + lane] = results; });
  }
}

std::int64_t CompiledTarget() {
  return HWY_TARGET;
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane::kernel {

HWY_EXPORT(RunBlock);
HWY_EXPORT(DrawBlock);
HWY_EXPORT(MeasureBlock);
HWY_EXPORT(CompiledTarget);

KernelWorkspace::KernelWorkspace(const KernelParameters& p)
    : parameters(p), lossThreshold(RandomSource::DrawThreshold(p.loss)), tables(p.exponent) {}

LockstepKernel::LockstepKernel(const KernelParameters& parameters) {
  CheckParameters(parameters);
  workspace_ = std::make_unique<KernelWorkspace>(parameters);
}

LockstepKernel::~LockstepKernel() = default;

const KernelParameters& LockstepKernel::Parameters() const {
  return workspace_->parameters;
}

void LockstepKernel::Run(std::uint64_t firstSeed, std::span<RunResults> out) {
  HWY_DYNAMIC_DISPATCH(RunBlock)(*workspace_, firstSeed, out.data(), out.size());
}

void LockstepKernel::Draw(std::uint64_t firstSeed, std::span<PackedRun> out) {
  HWY_DYNAMIC_DISPATCH(DrawBlock)(*workspace_, firstSeed, out.data(), out.size());
}

void LockstepKernel::Measure(std::span<const PackedRun> runs, std::span<RunResults> out) {
  HWY_DYNAMIC_DISPATCH(MeasureBlock)
  (*workspace_, runs.data(), out.data(), std::min(runs.size(), out.size()));
}

namespace {

std::int64_t forcedTarget = 0;

void SetTargets(std::int64_t targets) {
  hwy::SetSupportedTargetsForTest(targets);
  hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

}  // namespace

std::vector<KernelTarget> AvailableKernelTargets() {
  if (forcedTarget != 0) SetTargets(0);
  std::vector<KernelTarget> targets;
  for (const std::int64_t id : hwy::SupportedAndGeneratedTargets())
    targets.push_back({id, hwy::TargetName(id)});
  if (forcedTarget != 0) SetTargets(forcedTarget);
  return targets;
}

void UseKernelTarget(std::int64_t id) {
  forcedTarget = id;
  SetTargets(id);
}

std::string ActiveKernelTarget() {
  return hwy::TargetName(HWY_DYNAMIC_DISPATCH(CompiledTarget)());
}

}  // namespace quillane::kernel
#endif  // HWY_ONCE
