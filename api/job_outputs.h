#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillane/job.h"

namespace quillane {

// A job's output: the request's field that names it ("points_csv") and the name given.
using JobOutput = std::pair<std::string_view, const std::optional<std::string>&>;

// Refuses (a usage error naming both, in the setup's spelling) two of the outputs that lead to
// one file, or one that leads to an input; `logs`: the logs go to standard output too;
// `packages`: the data packages written beside the CSVs.
Result<> CheckJobOutputs(const std::vector<JobOutput>& outputs, const JobSetup& setup, bool logs,
                         const std::vector<std::string>& packages);

}  // namespace quillane
