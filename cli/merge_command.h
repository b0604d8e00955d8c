#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace quillane {

// `quillane-sim merge STATE... [--points-csv FILE] [--state FILE] [--plot FILE]`.
using MergeOptions = CommandLine;

// The arguments after "merge"; the error is the one-line reason they are not understood.
Result<MergeOptions> ParseMergeOptions(const std::vector<std::string_view>& args);

// Merges the state files of the shards of one batch and reports it as the whole batch run at once
// would: the summary or sweep table on stdout, and the points CSV and the merged state when asked.
// Returns the exit status.
int RunMergeCommand(const MergeOptions& options);

}  // namespace quillane
