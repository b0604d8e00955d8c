#include "cli/merge_command.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/command_files.h"
#include "cli/plot_file.h"
#include "cli/sim_options.h"
#include "output/interrupts.h"
#include "report/batch_report.h"
#include "shard/shard_merge.h"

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
    if (arg != "--points-csv" && arg != "--state" && arg != "--plot" && arg != "--states-from")
      return "merge: unknown option '" + std::string(arg) + "'";
    if (i + 1 >= args.size()) return std::string(arg) + " needs a value";
    const std::string_view value = args[++i];
    if (value.empty()) return std::string(arg) + " needs a file name";
    if (arg == "--plot") {
      if (std::string error = PlotFileError(value); !error.empty()) return error;
    }
    (arg == "--points-csv"    ? o.pointsCsv
     : arg == "--state"       ? o.state
     : arg == "--states-from" ? o.statesFrom
                              : o.plot) = std::string(value);
    return {};
  }
  o.states.emplace_back(arg);
  return {};
}

// No file name is longer; a longer line is not one (/dev/zero given as the list, say).
constexpr std::size_t MaxNameBytes = PATH_MAX;

// Merges the states named in `list`, one a line ("-": standard input; empty lines are skipped).
std::string AddListedStates(const std::string& list, ShardMerge& merge) {
  const bool standardInput = list == "-";
  const std::string name = standardInput ? "standard input" : list;
  const std::unique_ptr<FILE, int (*)(FILE*)> opened(
      standardInput ? nullptr : std::fopen(list.c_str(), "rb"), &std::fclose);
  FILE* file = standardInput ? stdin : opened.get();
  if (!file) return name + ": cannot read: " + std::strerror(errno);
  std::string line;
  std::uint64_t number = 1;
  for (int c; (c = std::getc(file)) != EOF;) {
    if (c != '\n') {
      if (line.size() == MaxNameBytes)
        return name + ": line " + std::to_string(number) + " is longer than any file name";
      line += static_cast<char>(c);
      continue;
    }
    if (!line.empty())
      if (std::string error = merge.Add(line); !error.empty()) return error;
    line.clear();
    ++number;
  }
  if (std::ferror(file)) return name + ": cannot read: " + std::strerror(errno);
  return line.empty() ? std::string() : merge.Add(line);
}

std::string AddStates(const MergeOptions& options, ShardMerge& merge) {
  for (const std::string& path : options.states)
    if (std::string error = merge.Add(path); !error.empty()) return error;
  return options.statesFrom ? AddListedStates(*options.statesFrom, merge) : std::string();
}

// The state of shards in a row that are not the whole batch yet: the statistics of the points
// their items reach, and nothing on stdout.
int WritePartState(const ShardMerge& merge, OutputFile& file, CommandFiles& files) {
  std::string gap;
  const std::optional<ShardsHeld> held = merge.InARow(gap);
  if (!held) return Failed(gap + "; the shards of a merged state must be in a row");
  const BatchDesign& design = merge.Design();
  StateWriter state(file, design, held->first, merge.Program(), held->shards);
  if (!state.Begin()) return Failed(files.FailedWrite());
  const ItemRange items = ShardItems(design.WorkItems(), held->first, held->shards);
  if (items.Size() > 0) {
    for (std::uint64_t p = FirstPoint(items, design.runs); p < EndPoint(items, design.runs); ++p)
      if (!state.Add(p, merge.Points()[p])) return Failed(files.FailedWrite());
  }
  if (!state.End()) return Failed(files.FailedWrite());
  return files.Finish("");
}

}  // namespace

ParsedMerge ParseMergeOptions(const std::vector<std::string_view>& args) {
  ParsedMerge parsed;
  MergeOptions& o = parsed.options;
  for (std::size_t i = 0; i < args.size(); ++i)
    if (std::string error = ReadMergeOption(args, i, o); !error.empty()) return {{}, error};
  if (o.help) return parsed;
  if (o.states.empty() && !o.statesFrom) return {{}, "merge needs the state files of the shards"};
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
  if (const std::string error = files.Error(); !error.empty()) return Failed(error);

  ShardMerge merge;
  if (std::string error = AddStates(options, merge); !error.empty()) return Failed(error);
  if (std::string error = merge.Complete(); !error.empty()) {
    if (!stateFile || points || plot) return Failed(error);
    return WritePartState(merge, *stateFile, files);
  }

  const BatchDesign& design = merge.Design();
  BatchReport report(design, points);
  std::optional<StateWriter> state;
  if (stateFile) state.emplace(*stateFile, design, Shard{}, merge.Program());
  if (!report.Begin() || (state && !state->Begin())) return Failed(files.FailedWrite());
  for (std::uint64_t p = 0; p < design.points.size(); ++p) {
    const BatchStatistics& stats = merge.Points()[p];
    if (!report.Take(p, stats) || (state && !state->Add(p, stats)))
      return Failed(files.FailedWrite());
  }
  if (state && !state->End()) return Failed(files.FailedWrite());
  if (!plot) return files.Finish(report.Text());
  return files.Finish(report.Text(),
                      [&] { return WritePlot(*plot, *options.plot, design, merge.Points()); });
}

}  // namespace quillane
