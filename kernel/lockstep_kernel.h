#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kernel/kernel_design.h"
#include "kernel/packed_run.h"
#include "run/run_results.h"

namespace quillane::kernel {

struct KernelWorkspace;

// Whole runs of any design whose features fit a word (FitsKernel), several at a time on the
// vector lanes of the best target the processor has: run i of a block gives exactly what
// RunWithSeed gives for seed first + i with this design. The standard sizes run on a layout
// compiled for them, every other design on one that reads its sizes at run time. One kernel per
// thread; it allocates nothing after construction (or Reserve) for designs of no more behaviours.
class LockstepKernel {
 public:
  // Throws std::invalid_argument for a design the model cannot run or of more than 64 features.
  explicit LockstepKernel(const ModelParameters& design = {});
  ~LockstepKernel();
  LockstepKernel(const LockstepKernel&) = delete;
  LockstepKernel& operator=(const LockstepKernel&) = delete;

  const ModelParameters& Parameters() const;
  // The runs that follow take this design; throws as the constructor does.
  void SetParameters(const ModelParameters& design);
  // Room for designs of up to this many behaviours, so that SetParameters allocates nothing.
  void Reserve(const ModelParameters& largest);

  // out[i] = the results of the run with seed firstSeed + i (modulo 2^64).
  void Run(std::uint64_t firstSeed, std::span<RunResults> out);
  // out[i] = the state of that run after forgetting, as the measures take it. Packed runs have
  // the standard sizes: Draw and Measure throw std::logic_error for a design of other sizes.
  void Draw(std::uint64_t firstSeed, std::span<PackedRun> out);
  // out[i] = the measures of runs[i], their ties broken by runs[i]'s generator; throws
  // std::invalid_argument unless both spans have the same size.
  void Measure(std::span<const PackedRun> runs, std::span<RunResults> out);

 private:
  std::unique_ptr<KernelWorkspace> workspace_;
};

// The instruction sets the kernel is compiled for that this processor runs, best first.
struct KernelTarget {
  std::int64_t id;
  std::string name;
};
std::vector<KernelTarget> AvailableKernelTargets();
// Makes every kernel use the given target (one of AvailableKernelTargets), or the best one again
// for 0. Not to be called while a kernel runs.
void UseKernelTarget(std::int64_t id);
// The name of the target kernels use now.
std::string ActiveKernelTarget();

}  // namespace quillane::kernel
