/*
 * Runs blocks of simulations on vector lanes: a public method checks what it is given, then
 * dispatches to a block function compiled for the chosen target, which draws runs, measures them
 * or does both, one group at a time. Groups pass through the workspace, which also holds the
 * design, so a block uses whatever the constructor or the last SetParameters left there. The
 * workspace's compiledSizes flag decides between the fixed layout and the run-time one, while the
 * choice of target is shared by the whole process.
 */
#include "kernel/lockstep_kernel.h"

#include <stdexcept>
#include <string>

#include "kernel/kernel_workspace.h"
#include "model/parameter_table.h"
#include "model/random_source.h"
#include "model/trace_loss.h"

// Compiled once per target; HWY_DYNAMIC_DISPATCH picks the best one the processor runs.
#undef HWY_TARGET_INCLUDE
// The file names itself here: foreach_target.h includes it again for each further target, so the
// -inl headers must follow that include to be compiled for each one.
#define HWY_TARGET_INCLUDE "kernel/lockstep_kernel.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "kernel/run_generation-inl.h"
#include "kernel/run_measures-inl.h"
#include "kernel/sized_generation-inl.h"
#include "kernel/sized_measures-inl.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {

// DrawRuns calls back whenever a group is ready. Runs enter groups as their patterns are accepted,
// not in seed order, so groupRun gives each lane's place in the block.
void RunBlock(KernelWorkspace& ws, std::uint64_t firstSeed, RunResults* out, std::size_t count) {
  RecallRun recall;
  DrawRuns(ws, firstSeed, count, [&](std::size_t groupRuns) {
    MeasureGroup(ws, groupRuns, recall, [&](std::size_t lane, const RunResults& results) {
      out[ws.groupRun[lane]] = results;
    });
  });
}

void SizedRunBlock(KernelWorkspace& ws, std::uint64_t firstSeed, RunResults* out,
                   std::size_t count) {
  DrawSizedRuns(ws, firstSeed, count, [&](std::size_t groupRuns) {
    MeasureSizedGroup(ws, groupRuns, [&](std::size_t lane, const RunResults& results) {
      out[ws.groupRun[lane]] = results;
    });
  });
}

void DrawBlock(KernelWorkspace& ws, std::uint64_t firstSeed, PackedRun* out, std::size_t count) {
  DrawRuns(ws, firstSeed, count, [&](std::size_t groupRuns) {
    for (std::size_t lane = 0; lane < groupRuns; ++lane) out[ws.groupRun[lane]] = ws.group[lane];
  });
}

// The runs are given, so groups are consecutive slices and a result's place is first + lane. The
// last group may be smaller than GroupRuns.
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

// Builds the tables of per-target functions that HWY_DYNAMIC_DISPATCH reads; under HWY_ONCE they
// are defined a single time.
HWY_EXPORT(RunBlock);
HWY_EXPORT(SizedRunBlock);
HWY_EXPORT(DrawBlock);
HWY_EXPORT(MeasureBlock);
HWY_EXPORT(CompiledTarget);

namespace {

void CheckDesign(const ModelParameters& design) {
  if (const Result<> valid = ValidateParameters(design); !valid)
    throw std::invalid_argument(valid.error().message);
  if (!FitsKernel(design))
    throw std::invalid_argument("the lockstep kernel runs designs of at most " +
                                std::to_string(MaxKernelFeatures) + " features");
}

// Draw and Measure work on packed runs, which have the standard sizes.
void CheckPackedSizes(const ModelParameters& design) {
  if (!HasKernelSizes(design))
    throw std::logic_error("packed runs hold only designs of the standard sizes");
}

}  // namespace

KindLoss::KindLoss(const ModelParameters& design) {
  const TraceLoss chances(design);
  // With equal chances the masks and limits keep their defaults, as the plain draws below
  // lossThreshold serve every trace.
  uniform = chances.rarest == 0 || chances.spared.threshold == chances.loss.threshold;
  if (uniform) return;
  rarestGroupB = GroupCode(chances.rarest) == GroupB ? ~std::uint64_t{0} : 0;
  rarestUndesirable = ValenceCode(chances.rarest) == Undesirable ? ~std::uint64_t{0} : 0;
  loss = DrawLimit(chances.loss.threshold);
  spared = DrawLimit(chances.spared.threshold);
}

// SetParameters finds the exponent unchanged here, so the activation tables are built once; the
// call is needed to prepare the run-time layout.
KernelWorkspace::KernelWorkspace(const ModelParameters& design)
    : parameters(design),
      compiledSizes(HasKernelSizes(design)),
      lossThreshold(DrawThreshold(design.loss)),
      kindLoss(design),
      tables(design.exponent) {
  SetParameters(design);
}

void KernelWorkspace::SetParameters(const ModelParameters& design) {
  // Must precede the assignment to parameters: afterwards the exponents would compare equal and
  // the old tables would stay.
  if (design.exponent != parameters.exponent) tables = ActivationTables(design.exponent);
  parameters = design;
  compiledSizes = HasKernelSizes(design);
  lossThreshold = DrawThreshold(design.loss);
  kindLoss = KindLoss(design);
  if (!compiledSizes) {
    // The sizes come first because the tables are built from them. A design of the standard sizes
    // leaves this layout as it was.
    sized.sizes = DesignSizes(design);
    sized.Reserve(design);
    sized.tables.Build(sized.sizes, design.exponent);
  }
}

LockstepKernel::LockstepKernel(const ModelParameters& design) {
  CheckDesign(design);
  workspace_ = std::make_unique<KernelWorkspace>(design);
}

// Defined here, where KernelWorkspace is complete, because unique_ptr cannot delete the type the
// header only declares.
LockstepKernel::~LockstepKernel() = default;

const ModelParameters& LockstepKernel::Parameters() const {
  return workspace_->parameters;
}

void LockstepKernel::SetParameters(const ModelParameters& design) {
  // Checked before anything changes, so a rejected design leaves the previous one in force.
  CheckDesign(design);
  workspace_->SetParameters(design);
}

void LockstepKernel::Reserve(const ModelParameters& largest) {
  workspace_->sized.Reserve(largest);
}

void LockstepKernel::Run(std::uint64_t firstSeed, std::span<RunResults> out) {
  if (workspace_->compiledSizes)
    HWY_DYNAMIC_DISPATCH(RunBlock)(*workspace_, firstSeed, out.data(), out.size());
  else
    HWY_DYNAMIC_DISPATCH(SizedRunBlock)(*workspace_, firstSeed, out.data(), out.size());
}

void LockstepKernel::Draw(std::uint64_t firstSeed, std::span<PackedRun> out) {
  CheckPackedSizes(workspace_->parameters);
  HWY_DYNAMIC_DISPATCH(DrawBlock)(*workspace_, firstSeed, out.data(), out.size());
}

void LockstepKernel::Measure(std::span<const PackedRun> runs, std::span<RunResults> out) {
  // MeasureBlock receives one count for both spans, so a shorter result span would be written past
  // its end.
  if (runs.size() != out.size())
    throw std::invalid_argument(
        "Measure needs one result for each run: " + std::to_string(runs.size()) + " runs, " +
        std::to_string(out.size()) + " results");
  CheckPackedSizes(workspace_->parameters);
  HWY_DYNAMIC_DISPATCH(MeasureBlock)(*workspace_, runs.data(), out.data(), runs.size());
}

namespace {

// Every target but the one given (or none, for 0) is disabled, so dispatch takes that one.
void EnableOnly(std::int64_t target) {
  // Targets are single bits and the argument is the set to disable, so ~target leaves just that
  // one and 0 disables none.
  hwy::DisableTargets(target == 0 ? 0 : ~target);
  // Highway remembers its chosen target; without this update, dispatch would keep to the earlier
  // choice.
  hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

std::int64_t forcedTarget = 0;

}  // namespace

std::vector<KernelTarget> AvailableKernelTargets() {
  // The supported targets leave out disabled ones, so a forced choice is lifted while the list is
  // made and then restored.
  if (forcedTarget != 0) EnableOnly(0);
  std::vector<KernelTarget> targets;
  for (const std::int64_t id : hwy::SupportedAndGeneratedTargets())
    targets.push_back({id, hwy::TargetName(id)});
  if (forcedTarget != 0) EnableOnly(forcedTarget);
  return targets;
}

void UseKernelTarget(std::int64_t id) {
  forcedTarget = id;
  EnableOnly(id);
}

std::string ActiveKernelTarget() {
  // The name comes from a function called through dispatch itself, so it is that of the code that
  // really runs.
  return hwy::TargetName(HWY_DYNAMIC_DISPATCH(CompiledTarget)());
}

}  // namespace quillane::kernel
#endif  // HWY_ONCE
