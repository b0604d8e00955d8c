/*
 * Merges the state files of shards and writes the reports of the batch they make up.
 * RunMergeCommand gathers the input names, refuses outputs that clash, opens the outputs, and only
 * then merges, so a file that cannot be opened is found before that work is done. The merged
 * points then go in order to the report and, if asked for, to a new state. JobFiles holds the
 * outputs throughout: a failed write is reported through FailedWrite(), and Finish() comes last,
 * with the text for stdout.
 */
#include "cli/merge_command.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/input_text.h"
#include "base/shown_text.h"
#include "cli/command_job.h"
#include "cli/shared_outputs.h"
#include "quillane/charts.h"
#include "quillane/data_package_files.h"
#include "quillane/job.h"
#include "quillane/output.h"
#include "quillane/report.h"
#include "quillane/shard.h"

namespace quillane {
namespace {

// No file name is longer; a longer line is not one (/dev/zero given as the list, say).
constexpr std::size_t MaxNameBytes = PATH_MAX;

// Adds the names in `list`, one a line ending in "\n" or "\r\n" ("-": standard input; empty
// lines are skipped).
Result<> ReadStateList(const std::string& list, std::vector<std::string>& paths) {
  const std::string name = list == "-" ? "standard input" : ShownPath(list);
  InputText input(list);
  bool tooLong = false;
  std::uint64_t number = 0;
  while (const std::optional<std::string_view> line =
             input.NextLine(MaxNameBytes, UINT64_MAX, tooLong)) {
    // Empty lines count too, so that the number in the message is the line's place in the file.
    ++number;
    if (!line->empty()) paths.emplace_back(*line);
  }
  if (input.Error() != 0) return Failed(name + ": cannot read: " + std::strerror(input.Error()));
  if (tooLong)
    return Failed(name + ": line " + std::to_string(number + 1) + " is longer than any file name");
  return {};
}

// The state of shards in a row that are not the whole batch yet: the statistics of the points
// their items reach, and nothing on stdout.
int WritePartState(const MergedBatch& merged, OutputFile& file, JobFiles& files) {
  if (!WriteMergedState(file, merged)) return ExitWith(files.FailedWrite().error());
  return ExitOf(files.Finish(""));
}

}  // namespace

Result<MergeOptions> ParseMergeOptions(const std::vector<std::string_view>& args) {
  Result<MergeOptions> o = ReadOptions(Program::Merge, args);
  if (!o || o->help) return o;
  std::vector<std::string_view> words = {"merge"};
  words.insert(words.end(), args.begin(), args.end());
  // The arguments come without the command word, so "merge" is put back in front. The text goes
  // into the provenance of the data package.
  o->invocation = CommandText("quillane-sim", words);
  if (o->states.empty() && !o->statesFrom)
    return UsageError("merge needs the state files of the shards");
  // Two outputs on stdout would mix. An option that was not given compares unequal to "-", so it
  // needs no test of its own.
  if (o->pointsCsv == "-" && o->state == "-")
    return UsageError("only one of --points-csv - and --state - can have standard output");
  return o;
}

int RunMergeCommand(const MergeOptions& options) {
  // The package's file is known now; what it describes once the states are merged.
  std::vector<DataPackageFile> packages = DataPackagesOf({{"points", options.pointsCsv, ""}});
  // A copy, since the names of --states-from are added after those of the command line.
  std::vector<std::string> paths = options.states;
  std::vector<NamedInput> inputs;
  if (options.statesFrom) {
    if (const Result<> listed = ReadStateList(*options.statesFrom, paths); !listed)
      return ExitFailed(listed.error().message);
    inputs.push_back({"--states-from", *options.statesFrom});
  }
  for (const std::string& path : paths) inputs.push_back({"the state", path});
  // Must come before the outputs are opened, while the states are still untouched. The list and
  // each state count as inputs here, so that an output naming one of them is refused. The value is
  // an exit status, and ExitOk lets the merge go on.
  if (const int shared = RefuseSharedOutputs({{"--points-csv", options.pointsCsv},
                                              {"--plot", options.plot},
                                              {"--state", options.state}},
                                             false, packages, inputs);
      shared != ExitOk)
    return shared;
  CatchInterrupts();
  JobFiles files;
  OutputFile* points = files.Open(options.pointsCsv);
  OutputFile* plot = files.Open(options.plot);
  OutputFile* stateFile = files.Open(options.state);
  std::vector<OutputFile*> packageFiles;
  for (const DataPackageFile& package : packages) packageFiles.push_back(files.Open(package.path));
  // The summary takes stdout unless the points or the state were sent there with "-".
  if (options.pointsCsv != "-" && options.state != "-") files.OpenStdout();
  if (const Result<> opened = files.Status(); !opened) return ExitFailed(opened.error().message);

  // Shards that are not the whole batch have no summary, points or charts: only a state.
  const bool part = stateFile && !points && !plot;
  // Only --state on its own accepts shards that leave the batch incomplete. With --points-csv or
  // --plot beside it, or with no --state, the whole batch is asked for.
  const Result<MergedBatch> merged =
      MergeStates(paths, part ? MergeOf::ShardsInARow : MergeOf::WholeBatch);
  if (!merged) return ExitFailed(merged.error().message);
  // The dereference relies on MergeStates giving an incomplete batch only for ShardsInARow, which
  // is asked for only when stateFile is set.
  if (!merged->Whole()) return WritePartState(*merged, *stateFile, files);
  const BatchDesign& design = merged->design;
  // The sweeps are known only from the merged states, so --plot-slice cannot be checked earlier.
  // It is checked here, before anything is written, and the slice itself is dropped: the chart
  // gets the option again.
  if (auto slice = SliceOf(design.sweeps, {}, {}, options.plotSlice, "--plot-slice"); !slice)
    return ExitWith(slice.error());
  const Provenance provenance = ProvenanceOf(design, merged->program, options.invocation);
  for (std::size_t i = 0; i < packages.size(); ++i) {
    // The package was made with an empty header, as the columns depend on the sweeps. The file at
    // i belongs to the package at i because both lists were filled in the same order.
    packages[i].resources.front().header = PointsCsvHeader(design.sweeps);
    if (!packageFiles[i]->Write(DataPackageText(provenance, packages[i].resources)))
      return ExitWith(files.FailedWrite().error());
  }
  BatchReport report(design, points);
  std::optional<StateWriter> state;
  // Stays empty without --state, which is why each use below tests it first.
  if (stateFile) state.emplace(*stateFile, design, Shard{}, merged->program);
  if (!report.Begin() || (state && !state->Begin())) return ExitWith(files.FailedWrite().error());
  // The writers need Begin, then the points in rising order, then End for the state. The same
  // index is used for the design's points and the merged statistics, so both must have the same
  // length.
  for (std::uint64_t p = 0; p < design.points.size(); ++p) {
    const BatchStatistics& stats = merged->points[p];
    if (!report.Take(p, stats) || (state && !state->Add(p, stats)))
      return ExitWith(files.FailedWrite().error());
  }
  if (state && !state->End()) return ExitWith(files.FailedWrite().error());
  if (!plot) return ExitOf(files.Finish(report.Text()));
  // The lambda refers to locals of this function, so it has to run before Finish returns.
  return ExitOf(files.Finish(report.Text(), [&] {
    return WriteChartsPicture(*plot, *options.plot, design, merged->points, SweepMeasures,
                              options.plotSlice);
  }));
}

}  // namespace quillane
