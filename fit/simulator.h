#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "fit/fit_statistics.h"
#include "fit/free_parameters.h"
#include "kernel/lockstep_kernel.h"

namespace quillane::fit {

// Simulated participants of one design with some parameters free, on the lockstep kernel (one
// simulator per thread).
class Simulator {
 public:
  // `largest`: a design no smaller in any size than any the simulator will run.
  Simulator(const ModelParameters& design, std::span<const FreeParameter> free,
            const ModelParameters& largest, std::uint64_t participants);

  // The design with the free parameters at `values`; false when the model cannot run it.
  bool SetValues(std::span<const double> values);
  // The statistics (`kinds`, into `out`) of the participants of the design set last:
  // participant i has seed firstSeed + i. They are run a block at a time, so that a simulator
  // holds the same memory however many participants there are; false, with `out` unfinished,
  // when `stop` was set meanwhile.
  bool Run(std::uint64_t firstSeed, std::span<const StatisticKind> kinds,
           std::uint64_t favoursParticipants, std::span<double> out, const std::atomic<bool>& stop);

  const ModelParameters& Design() const { return design_; }

 private:
  ModelParameters base_, design_;
  std::uint64_t participants_;
  std::span<const FreeParameter> free_;
  kernel::LockstepKernel kernel_;
  std::vector<RunResults> runs_;
};

// The design with the free parameters at `values`.
ModelParameters WithValues(ModelParameters design, std::span<const FreeParameter> free,
                           std::span<const double> values);

}  // namespace quillane::fit
