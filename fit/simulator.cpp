#include "fit/simulator.h"

#include <array>

namespace quillane::fit {

ModelParameters WithValues(ModelParameters design, std::span<const FreeParameter> free,
                           std::span<const double> values) {
  for (std::size_t d = 0; d < free.size(); ++d) free[d].parameter->set(design, values[d]);
  return design;
}

Simulator::Simulator(const ModelParameters& design, std::span<const FreeParameter> free,
                     const ModelParameters& largest, std::uint64_t participants)
    : base_(design),
      design_(design),
      free_(free),
      runner_(MakeRunner(design.account, {std::array{design, largest}})),
      runs_(participants) {}

bool Simulator::SetValues(std::span<const double> values) {
  const ModelParameters design = WithValues(base_, free_, values);
  if (!ValidateParameters(design) || !runner_->FastPath(design)) return false;
  design_ = design;
  return true;
}

std::span<const Outcome> Simulator::Run(std::uint64_t firstSeed) {
  runner_->Run(design_, firstSeed, runs_, nullptr);
  return runs_;
}

}  // namespace quillane::fit
