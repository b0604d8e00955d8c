#include "python/batch_arguments.h"

#include <algorithm>

#include "base/shown_text.h"

namespace quillane::python {

Result<ModelParameters> DesignOf(const ParameterTexts& parameters) {
  ModelParameters design;
  for (const auto& [name, text] : parameters) {
    if (!FindParameter(name))
      return UsageError("--set: unknown parameter '" + ShownText(name) + "'");
    if (Result<> set = SetParameter(design, name, text); !set)
      return std::unexpected(std::move(set.error()));
  }
  return design;
}

namespace {

Result<std::vector<Sweep>> SweepsOf(const std::vector<std::string>& texts) {
  std::vector<Sweep> sweeps;
  for (const std::string& text : texts) {
    Result<Sweep> sweep = ReadSweep(text);
    if (!sweep) return std::unexpected(std::move(sweep.error()));
    if (sweeps.size() == MaxSweeps)
      return UsageError("at most " + std::to_string(MaxSweeps) + " parameters can be swept");
    if (std::ranges::any_of(sweeps,
                            [&](const Sweep& s) { return s.parameter == sweep->parameter; }))
      return UsageError(std::string(sweep->parameter->name) + " is swept twice");
    sweeps.push_back(std::move(*sweep));
  }
  return sweeps;
}

}  // namespace

Result<Batch> BatchOf(const BatchArguments& arguments) {
  if (arguments.runs == 0)
    return UsageError("--runs takes a whole number from 1 to 18446744073709551615");
  if (arguments.threads < 0 || arguments.threads > MaxThreads)
    return UsageError("--threads takes a whole number from 1 to " + std::to_string(MaxThreads));
  if (arguments.shard && arguments.shard->index >= arguments.shard->count)
    return UsageError("--shard takes K/M, whole numbers with 0 <= K < M");
  Batch batch{.runs = arguments.runs, .seed = arguments.seed, .threads = arguments.threads};
  Result<ModelParameters> design = DesignOf(arguments.parameters);
  if (!design) return std::unexpected(std::move(design.error()));
  batch.parameters = *design;
  Result<std::vector<Sweep>> sweeps = SweepsOf(arguments.sweeps);
  if (!sweeps) return std::unexpected(std::move(sweeps.error()));
  batch.sweeps = std::move(*sweeps);
  if (arguments.shard && !arguments.withState)
    return UsageError("--shard needs --state FILE for the shard's statistics");
  for (const Sweep& s : batch.sweeps)
    for (const auto& set : arguments.parameters)
      if (set.first == s.parameter->name)
        return UsageError(std::string(s.parameter->name) + " is both set and swept");
  batch.shard = arguments.shard;
  std::uint64_t points = 1;
  for (const Sweep& s : batch.sweeps) points *= s.values.size();
  // The command line words this limit after its own option; DesignOf checks the rest.
  if (points <= MaxSweepPoints && batch.runs > UINT64_MAX / points)
    return UsageError("--runs times the number of points must be below 2^64");
  if (Result<BatchDesign> checked = quillane::DesignOf(batch); !checked)
    return std::unexpected(std::move(checked.error()));
  return batch;
}

}  // namespace quillane::python
