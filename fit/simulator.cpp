/*
 * Simulates a design's participants block by block and reduces them to the requested statistics.
 * SetValues chooses the design that later calls of Run use; before its first success that is the
 * design given at construction. The free parameters are held as a span, so the caller's list must
 * outlive the simulator.
 */
#include "fit/simulator.h"

#include <algorithm>
#include <array>

namespace quillane::fit {
namespace {

// Participants simulated at a time.
constexpr std::uint64_t BlockRuns = 1024;

}  // namespace

ModelParameters WithValues(ModelParameters design, std::span<const FreeParameter> free,
                           std::span<const double> values) {
  for (std::size_t d = 0; d < free.size(); ++d) free[d].parameter->set(design, values[d]);
  return design;
}

Simulator::Simulator(const ModelParameters& design, std::span<const FreeParameter> free,
                     const ModelParameters& largest, std::uint64_t participants)
    : base_(design),
      design_(design),
      participants_(participants),
      free_(free),
      runner_(MakeRunner(design.account, {std::array{design, largest}})),
      runs_(std::min<std::uint64_t>(participants, BlockRuns)) {}

bool Simulator::SetValues(std::span<const double> values) {
  // Values are applied to the untouched base design, and design_ changes only once they are
  // accepted, so a refusal leaves the previous design in force.
  const ModelParameters design = WithValues(base_, free_, values);
  if (!ValidateParameters(design) || !runner_->FastPath(design)) return false;
  design_ = design;
  return true;
}

bool Simulator::Run(std::uint64_t firstSeed, std::span<const StatisticKind> kinds,
                    std::uint64_t favoursParticipants, std::span<double> out,
                    const std::atomic<bool>& stop) {
  StatisticSums sums;
  for (std::uint64_t done = 0; done < participants_; done += runs_.size()) {
    // Checked before each block, so a stop waits for at most one block to finish.
    if (stop) return false;
    const std::span<Outcome> block =
        std::span(runs_).first(std::min<std::uint64_t>(runs_.size(), participants_ - done));
    runner_->Run(design_, firstSeed + done, block, nullptr);
    sums.Add(block, design_.account, favoursParticipants);
  }
  sums.Statistics(design_, kinds, favoursParticipants, out);
  return true;
}

}  // namespace quillane::fit
