#include "app/batch_command.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "app/batch_output.h"
#include "app/kernel_choice.h"
#include "app/summary_text.h"
#include "output/interrupts.h"
#include "output/output_file.h"
#include "run/batch_engine.h"
#include "run/batch_summary.h"
#include "sweep/point_table.h"
#include "sweep/points_csv.h"
#if QUILLANE_CHARTS
#include "charts/chart_file.h"
#endif

namespace quillane {
namespace {

int DefaultThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(std::min<unsigned>(hardware, MaxThreads));
}

BatchPlan PlanOf(const SimOptions& options, std::uint64_t firstSeed, const KernelChoice& kernel) {
  BatchPlan plan;
  plan.runs = *options.runs;
  plan.firstSeed = firstSeed;
  plan.points = options.points;
  plan.threads = options.threads.value_or(DefaultThreads());
  plan.keepLogs = options.logs;
  plan.lockstep = kernel.lockstep;
  return plan;
}

// A batch ended by a signal exits with 128 + its number. A broken pipe ends it silently, as it
// would end any other program.
int Interrupted() {
  const int signal = CaughtSignal();
  if (signal != SIGPIPE) std::fputs("quillane-sim: interrupted\n", stderr);
  return ExitSignalBase + signal;
}

// A write that failed because a signal cut it short counts as the signal.
int Failed(const std::string& message) {
  if (CaughtSignal() != 0) return Interrupted();
  std::fprintf(stderr, "quillane-sim: %s\n", message.c_str());
  return ExitFailure;
}

// The files of a batch, created before any run so that one that cannot be written is known at
// once. Standard output gets the report or the logs, unless one of the files goes there.
struct OutputFiles {
  std::optional<OutputFile> csv;
  std::optional<OutputFile> points;
  std::optional<OutputFile> plot;
  std::optional<OutputFile> out;

  // The error of the first file that could not be created, or "".
  std::string Open(const SimOptions& options) {
    if (options.csv && !csv.emplace(*options.csv).Ok()) return csv->Error();
    if (options.pointsCsv && !points.emplace(*options.pointsCsv).Ok()) return points->Error();
    if (options.plot && !plot.emplace(*options.plot).Ok()) return plot->Error();
    if (options.csv != "-" && options.pointsCsv != "-" && !out.emplace("-").Ok())
      return out->Error();
    return {};
  }
  std::string FailedWrite() const {
    for (const auto* file : {&csv, &points, &out})
      if (*file && !(*file)->Ok()) return (*file)->Error();
    return "cannot write stdout";
  }
};

// What stdout gets once every run is in: the summary of the one design, or the table of the
// points of a sweep.
std::string Report(const SimOptions& options, const BatchPlan& plan,
                   const std::optional<BatchStatistics>& single, const std::string& tableRows) {
  const std::uint64_t lastSeed = SeedOfRun(plan, plan.runs - 1);
  if (options.sweeps.empty())
    return SummaryText(*single, plan.points.front(), plan.firstSeed, lastSeed);
  return SweepReportHead(options.sweeps, options.parameters, plan.points.size(), plan.runs,
                         plan.firstSeed, lastSeed) +
         tableRows;
}

// Draws the charts of the batch into the file of --plot and puts it in place.
std::string WritePlot(OutputFile& file, const SimOptions& options,
                      const std::vector<BatchStatistics>& points) {
#if QUILLANE_CHARTS
  return WriteChartFile(file, {options.sweeps, options.points, points},
                        *ChartFormatOf(*options.plot));
#else
  (void)file, (void)options, (void)points;
  return "--plot needs a quillane-sim built with Qt 6";
#endif
}

// What is left to do once every run has been handed on: the report and the rest of the logs go
// out, and only when that succeeded (and no signal came) are the files put in place, the last
// step that can fail; the picture of the charts first, as drawing it may fail.
int Finish(OutputFiles& files, const std::string& report, const SimOptions& options,
           const std::vector<BatchStatistics>& points) {
  if (files.out) {
    files.out->Write(report);
    if (!files.out->Commit()) return Failed(files.out->Error());
  }
  if (CaughtSignal() != 0) return Interrupted();
  if (files.plot) {
    if (const std::string error = WritePlot(*files.plot, options, points); !error.empty())
      return Failed(error);
  }
  for (auto* file : {&files.csv, &files.points})
    if (*file && !(*file)->Commit()) return Failed((*file)->Error());
  return ExitOk;
}

}  // namespace

int RunBatchCommand(const SimOptions& options, std::uint64_t firstSeed) {
  const KernelChoice kernel = ReadKernelChoice(std::getenv(KernelVariable));
  if (!kernel.error.empty()) {
    std::fprintf(stderr, "quillane-sim: %s\n", kernel.error.c_str());
    return ExitUsage;
  }
  ApplyKernelChoice(kernel);
  const std::atomic<bool>& stop = CatchInterrupts();
  OutputFiles files;
  if (const std::string error = files.Open(options); !error.empty()) return Failed(error);
  const BatchPlan plan = PlanOf(options, firstSeed, kernel);
  std::optional<ProgressBar> progress;
  if (!options.quiet && isatty(STDERR_FILENO)) progress.emplace(stderr, WorkItems(plan));
  const RunCsv csvRows(options.sweeps, plan.points);
  const PointTable table(options.sweeps);
  std::optional<BatchStatistics> single;
  std::string tableRows;
  std::vector<BatchStatistics> plotted;  // every point's, for the charts of --plot
  if (files.points && !files.points->Write(PointsCsvHeader(options.sweeps)))
    return Failed(files.points->Error());
  BatchSinks sinks{
      &csvRows, files.csv ? &*files.csv : nullptr, options.logs ? &*files.out : nullptr,
      progress ? &*progress : nullptr, [&](std::uint64_t point, const BatchStatistics& stats) {
        const ModelParameters& design = plan.points[point];
        const BatchSummary summary = Summarise(stats, design);
        if (options.sweeps.empty()) single = stats;
        if (files.plot) plotted.push_back(stats);
        if (!options.logs && !options.sweeps.empty())
          tableRows += table.Row(point, design, summary);
        return !files.points ||
               files.points->Write(PointsCsvRow(options.sweeps, point, design, summary));
      }};
  BatchOutput output(plan.runs, std::move(sinks));
  const BatchEnd end = RunBatch(plan, output, stop);
  if (progress) progress->Clear();
  switch (end) {
    case BatchEnd::Completed:
      return Finish(files, options.logs ? "" : Report(options, plan, single, tableRows), options,
                    plotted);
    case BatchEnd::Stopped:
      return Interrupted();
    case BatchEnd::Refused:
      break;
  }
  return Failed(files.FailedWrite());
}

}  // namespace quillane
