#include "kernel/lockstep_kernel.h"

#include <stdexcept>
#include <string>

#include "kernel/kernel_workspace.h"
#include "model/parameter_table.h"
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

namespace {

void CheckDesign(const ModelParameters& design) {
  if (const Result<> valid = ValidateParameters(design); !valid)
    throw std::invalid_argument(valid.error().message);
  if (!HasKernelSizes(design))
    throw std::invalid_argument("the lockstep kernel runs only the standard counts and features");
}

}  // namespace

KernelWorkspace::KernelWorkspace(const ModelParameters& design)
    : parameters(design), lossThreshold(DrawThreshold(design.loss)), tables(design.exponent) {}

void KernelWorkspace::SetParameters(const ModelParameters& design) {
  if (design.exponent != parameters.exponent) tables = ActivationTables(design.exponent);
  parameters = design;
  lossThreshold = DrawThreshold(design.loss);
}

LockstepKernel::LockstepKernel(const ModelParameters& design) {
  CheckDesign(design);
  workspace_ = std::make_unique<KernelWorkspace>(design);
}

LockstepKernel::~LockstepKernel() = default;

const ModelParameters& LockstepKernel::Parameters() const {
  return workspace_->parameters;
}

void LockstepKernel::SetParameters(const ModelParameters& design) {
  CheckDesign(design);
  workspace_->SetParameters(design);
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
