#include "fit/simulator.h"

#include "kernel/kernel_design.h"

namespace quillane::fit {

ModelParameters WithValues(ModelParameters design, std::span<const FreeParameter> free,
                           std::span<const double> values) {
  for (std::size_t d = 0; d < free.size(); ++d) free[d].parameter->set(design, values[d]);
  return design;
}

Simulator::Simulator(const ModelParameters& design, std::span<const FreeParameter> free,
                     const ModelParameters& largest, std::uint64_t participants)
    : base_(design), design_(design), free_(free), kernel_(design), runs_(participants) {
  kernel_.Reserve(largest);
}

bool Simulator::SetValues(std::span<const double> values) {
  const ModelParameters design = WithValues(base_, free_, values);
  if (!ValidateParameters(design) || !kernel::FitsKernel(design)) return false;
  if (!(design == design_)) {
    kernel_.SetParameters(design);
    design_ = design;
  }
  return true;
}

std::span<const RunResults> Simulator::Run(std::uint64_t firstSeed) {
  if (!(kernel_.Parameters() == design_)) kernel_.SetParameters(design_);
  kernel_.Run(firstSeed, runs_);
  return runs_;
}

}  // namespace quillane::fit
