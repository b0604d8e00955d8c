#include "cli/merge_command.h"

#include "cli/command_files.h"
#include "cli/sim_options.h"
#include "output/interrupts.h"
#include "quillane/charts.h"
#include "quillane/report.h"
#include "quillane/shard.h"

namespace quillane {
namespace {

std::string ReadMergeOption(const std::vector<std::string_view>& args, std::size_t& i,
                            MergeOptions& o) {
  const std::string_view arg = args[i];
  if (arg == "--help" || arg == "-h") {
    o.help = true;
    return {};
  }
  if (arg.starts_with("-") && arg != "-") {
    if (arg != "--points-csv" && arg != "--state" && arg != "--plot")
      return "merge: unknown option '" + std::string(arg) + "'";
    if (i + 1 >= args.size()) return std::string(arg) + " needs a value";
    const std::string_view value = args[++i];
    if (value.empty()) return std::string(arg) + " needs a file name";
    if (arg == "--plot") {
      if (const Result<> usable = CheckChartFile(value); !usable) return usable.error().message;
    }
    (arg == "--points-csv" ? o.pointsCsv
     : arg == "--state"    ? o.state
                           : o.plot) = std::string(value);
    return {};
  }
  o.states.emplace_back(arg);
  return {};
}

}  // namespace

ParsedMerge ParseMergeOptions(const std::vector<std::string_view>& args) {
  ParsedMerge parsed;
  MergeOptions& o = parsed.options;
  for (std::size_t i = 0; i < args.size(); ++i)
    if (std::string error = ReadMergeOption(args, i, o); !error.empty()) return {{}, error};
  if (o.help) return parsed;
  if (o.states.empty()) return {{}, "merge needs the state files of the shards"};
  if (o.pointsCsv == "-" && o.state == "-")
    return {{}, "only one of --points-csv - and --state - can have standard output"};
  return parsed;
}

int RunMergeCommand(const MergeOptions& options) {
  CatchInterrupts();
  CommandFiles files;
  OutputFile* points = files.Open(options.pointsCsv);
  OutputFile* plot = files.Open(options.plot, true);
  OutputFile* stateFile = files.Open(options.state);
  if (options.pointsCsv != "-" && options.state != "-") files.OpenStdout();
  if (const std::string error = files.Error(); !error.empty()) return ExitFailed(error);

  const Result<MergedBatch> merged = MergeStates(options.states);
  if (!merged) return ExitFailed(merged.error().message);
  const BatchDesign& design = merged->design;
  BatchReport report(design, points);
  std::optional<StateWriter> state;
  if (stateFile) state.emplace(*stateFile, design, Shard{}, merged->program);
  if (!report.Begin() || (state && !state->Begin())) return ExitFailed(files.FailedWrite());
  for (std::uint64_t p = 0; p < design.points.size(); ++p) {
    const BatchStatistics& stats = merged->points[p];
    if (!report.Take(p, stats) || (state && !state->Add(p, stats)))
      return ExitFailed(files.FailedWrite());
  }
  if (state && !state->End()) return ExitFailed(files.FailedWrite());
  if (!plot) return files.Finish(report.Text());
  return files.Finish(report.Text(), [&]() -> std::string {
    const Result<> drawn = WriteCharts(*plot, *options.plot, design, merged->points);
    return drawn ? "" : drawn.error().message;
  });
}

}  // namespace quillane
