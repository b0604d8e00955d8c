#include "cli/merge_command.h"

#include "cli/command_files.h"
#include "output/interrupts.h"
#include "quillane/charts.h"
#include "quillane/report.h"
#include "quillane/shard.h"

namespace quillane {
Result<MergeOptions> ParseMergeOptions(const std::vector<std::string_view>& args) {
  Result<MergeOptions> o = ReadOptions(Program::Merge, args);
  if (!o || o->help) return o;
  if (o->states.empty()) return UsageError("merge needs the state files of the shards");
  if (o->pointsCsv == "-" && o->state == "-")
    return UsageError("only one of --points-csv - and --state - can have standard output");
  return o;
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
