#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillane/job.h"

namespace quillane {

// Tells a job's progress of the simulations done, as a fit or a comparison reports them.
class ProgressOf final : public FitObserver {
 public:
  explicit ProgressOf(const JobProgress& progress) : progress_(progress) {}
  void Progress(std::uint64_t simulations) override {
    if (progress_) progress_(simulations);
  }

 private:
  const JobProgress& progress_;
};

// A job's output: the request's field that names it ("points_csv") and the name given.
using JobOutput = std::pair<std::string_view, const std::optional<std::string>&>;

// Refuses (a usage error naming both, in the setup's spelling) two of the outputs that lead to
// one file, or one that leads to an input; `logs`: the logs go to standard output too;
// `packages`: the data packages written beside the CSVs.
Result<> CheckJobOutputs(const std::vector<JobOutput>& outputs, const JobSetup& setup, bool logs,
                         const std::vector<std::string>& packages);

}  // namespace quillane
