#include "cli/batch_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/kernel_choice.h"
#include "cli/progress_bar.h"
#include "cli/shared_outputs.h"
#include "cli/version.h"
#include "quillane/batch.h"
#include "quillane/charts.h"
#include "quillane/data_package_files.h"
#include "quillane/experiment.h"
#include "quillane/output.h"
#include "quillane/report.h"
#include "quillane/shard.h"

namespace quillane {
namespace {

// Writes the runs' rows and logs, draws the progress bar, and hands each point's statistics to
// the state file and the report.
class CommandObserver final : public RunRowsWriter {
 public:
  CommandObserver(const BatchDesign& design, ItemRange items, ByteSink* csv, ByteSink* logs,
                  std::optional<ProgressBar>& progress,
                  std::function<bool(std::uint64_t, const BatchStatistics&)> point)
      : RunRowsWriter(design, items, csv, logs), progress_(progress), point_(std::move(point)) {}
  void Progress(std::uint64_t done) override {
    if (progress_) progress_->Update(done);
  }
  bool Point(std::uint64_t point, const BatchStatistics& stats) override {
    return point_(point, stats);
  }

 private:
  std::optional<ProgressBar>& progress_;
  std::function<bool(std::uint64_t, const BatchStatistics&)> point_;
};

std::vector<NamedInput> ExperimentInputs(const SimOptions& options) {
  if (!options.experimentFile) return {};
  return {{"the experiment file", *options.experimentFile}};
}

}  // namespace

int RunBatchCommand(const SimOptions& options, std::uint64_t firstSeed) {
  const Result<KernelChoice> kernel = ReadKernelChoice(std::getenv(KernelVariable));
  if (!kernel) return ExitWith(kernel.error());
  ApplyKernelChoice(*kernel);
  const std::atomic<bool>& stop = CatchInterrupts();
  Batch batch = BatchOf(options, firstSeed);
  batch.lockstep = kernel->lockstep;
  const Result<BatchDesign> checked = DesignOf(batch);
  if (!checked) return ExitFailed(checked.error().message);
  const BatchDesign& design = *checked;
  const ItemRange items =
      batch.shard ? ShardItems(design.WorkItems(), *batch.shard) : ItemRange{0, design.WorkItems()};
  const std::vector<DataPackageFile> packages =
      DataPackagesOf({{"runs", options.csv, RunCsv(design.sweeps, design.points).Header()},
                      {"points", options.pointsCsv, PointsCsvHeader(design.sweeps)}});
  if (const int shared = RefuseSharedOutputs({{"--csv", options.csv},
                                              {"--points-csv", options.pointsCsv},
                                              {"--plot", options.plot},
                                              {"--state", options.state},
                                              {"--save-experiment", options.saveExperiment}},
                                             options.logs, packages, ExperimentInputs(options));
      shared != ExitOk)
    return shared;
  CommandFiles files;
  Provenance provenance =
      ProvenanceOf(design, ProgramVersion(ProgramName()), options.invocation, options.experiment);
  if (options.shard)
    provenance.shard = ShardPart{options.shard->index, options.shard->count, items.Size()};
  OutputFile* csv = files.Open(options.csv);
  OutputFile* points = files.Open(options.pointsCsv);
  OutputFile* plot = files.Open(options.plot);
  OutputFile* stateFile = files.Open(options.state);
  // Written now, put in place with the other files or not at all; opened after them, so that a
  // folder that cannot be written is named by the option that gave it.
  for (const DataPackageFile& package : packages)
    if (OutputFile* file = files.Open(package.path); file->Status())
      (void)file->Write(DataPackageText(provenance, package.resources));
  if (OutputFile* file = files.Open(options.saveExperiment); file && file->Status())
    (void)file->Write(ExperimentText(options, firstSeed, FolderOf(*options.saveExperiment)));
  OutputFile* out = options.csv != "-" && options.pointsCsv != "-" && options.state != "-"
                        ? files.OpenStdout()
                        : nullptr;
  if (const Result<> opened = files.Status(); !opened) return ExitFailed(opened.error().message);

  std::optional<ProgressBar> progress;
  if (!options.quiet && isatty(STDERR_FILENO)) progress.emplace(stderr, items.Size());
  BatchReport report(design, points);
  const Shard shard = options.shard.value_or(Shard{});
  std::optional<StateWriter> state;
  if (stateFile) state.emplace(*stateFile, design, shard);
  // A shard without runs still writes the CSV's header, which the runs write otherwise.
  if ((csv && items.Size() == 0 && !csv->Write(RunCsv(design.sweeps, design.points).Header())) ||
      !report.Begin() || (state && !state->Begin()))
    return ExitFailed(files.FailedWrite());
  CommandObserver observer(design, items, csv, options.logs ? out : nullptr, progress,
                           [&](std::uint64_t point, const BatchStatistics& stats) {
                             if (state && !state->Add(point, stats)) return false;
                             return options.shard.has_value() || report.Take(point, stats);
                           });
  const Result<BatchResult> result = RunBatch(batch, observer, stop);
  if (progress) progress->Clear();
  if (!result) {
    if (result.error().kind == ErrorKind::Interrupted) return ExitInterrupted();
    return ExitFailed(files.FailedWrite());
  }
  if (state && !state->End()) return ExitFailed(files.FailedWrite());
  const std::string text = options.logs    ? ""
                           : options.shard ? ShardText(shard, items, design.WorkItems())
                                           : report.Text();
  if (!plot) return files.Finish(text);
  return files.Finish(text, [&] {
    return WriteChartsPicture(*plot, *options.plot, design, result->points, SweepMeasures,
                              options.plotSlice);
  });
}

}  // namespace quillane
