#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

// `quillane-sim merge STATE... [--states-from FILE] [--points-csv FILE] [--state FILE]
// [--plot FILE]`.
struct MergeOptions {
  std::vector<std::string> states;
  std::optional<std::string> statesFrom;  // more states, named one a line; "-": standard input
  std::optional<std::string> pointsCsv;
  std::optional<std::string> state;
  std::optional<std::string> plot;
  bool help = false;
};

struct ParsedMerge {
  MergeOptions options;
  std::string error;  // the one-line reason the command line is not understood, or ""
};

// The arguments after "merge".
ParsedMerge ParseMergeOptions(const std::vector<std::string_view>& args);

// Merges the state files of the shards of one batch and reports it as the whole batch run at once
// would: the summary or sweep table on stdout, and the points CSV and the merged state when asked.
// Shards in a row that are not yet the whole batch, with --state alone, merge into the state of
// those shards, to be merged again later. Returns the exit status.
int RunMergeCommand(const MergeOptions& options);

}  // namespace quillane
