#include "app/batch_command.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "app/atomic_file.h"
#include "app/batch_output.h"
#include "app/interrupts.h"
#include "app/summary_text.h"
#include "run/batch_engine.h"
#include "run/batch_summary.h"
#include "sweep/point_table.h"
#include "sweep/points_csv.h"

namespace quillane {
namespace {

int DefaultThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(std::min<unsigned>(hardware, MaxThreads));
}

BatchPlan PlanOf(const SimOptions& options, std::uint64_t firstSeed) {
  BatchPlan plan;
  plan.runs = *options.runs;
  plan.firstSeed = firstSeed;
  plan.points = options.points;
  plan.threads = options.threads.value_or(DefaultThreads());
  plan.keepLogs = options.logs;
  return plan;
}

int Failed(const std::string& message) {
  std::fprintf(stderr, "quillane-sim: %s\n", message.c_str());
  return ExitFailure;
}

// The files of a batch, created before any run so that one that cannot be written is known at
// once.
struct OutputFiles {
  std::optional<AtomicFile> csv;
  std::optional<AtomicFile> points;

  // The error of the first file that could not be created, or "".
  std::string Open(const SimOptions& options) {
    if (options.csv && !csv.emplace(*options.csv).Ok()) return csv->Error();
    if (options.pointsCsv && !points.emplace(*options.pointsCsv).Ok()) return points->Error();
    return {};
  }
  std::string FailedWrite() const {
    if (csv && !csv->Ok()) return csv->Error();
    if (points && !points->Ok()) return points->Error();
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
  std::string text = "Sweep: " + std::to_string(plan.points.size()) + " points of " +
                     std::to_string(plan.runs) + " runs, seeds " + std::to_string(plan.firstSeed) +
                     " to " + std::to_string(lastSeed) + " at every point\n";
  const std::string set = ChangedParametersText(options.parameters);
  if (!set.empty()) text += "Parameters at every point: " + set + "\n";
  return text + PointTable(options.sweeps).Header() + tableRows;
}

// What is left to do once every run has been handed on: the logs are all out, the files go into
// place and the report is printed. A log that could not be written fails the batch before any
// file appears.
int Finish(const SimOptions& options, OutputFiles& files, const std::string& report) {
  if (options.logs && (std::fflush(stdout) != 0 || std::ferror(stdout)))
    return Failed("cannot write stdout");
  for (auto* file : {&files.csv, &files.points})
    if (*file && !(*file)->Commit()) return Failed((*file)->Error());
  if (!options.logs) std::fputs(report.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Failed("cannot write stdout");
  return ExitOk;
}

}  // namespace

int RunBatchCommand(const SimOptions& options, std::uint64_t firstSeed) {
  ReportFileSizeLimitAsWriteError();
  const std::atomic<bool>& stop = CatchInterrupts();
  OutputFiles files;
  if (const std::string error = files.Open(options); !error.empty()) return Failed(error);
  const BatchPlan plan = PlanOf(options, firstSeed);
  std::optional<ProgressBar> progress;
  if (!options.quiet && isatty(STDERR_FILENO)) progress.emplace(stderr, WorkItems(plan));
  StreamSink logs(stdout);
  const RunCsv csvRows(options.sweeps, plan.points);
  const PointTable table(options.sweeps);
  std::optional<BatchStatistics> single;
  std::string tableRows;
  if (files.points && !files.points->Write(PointsCsvHeader(options.sweeps)))
    return Failed(files.points->Error());
  BatchSinks sinks{
      &csvRows, files.csv ? &*files.csv : nullptr, options.logs ? &logs : nullptr,
      progress ? &*progress : nullptr, [&](std::uint64_t point, const BatchStatistics& stats) {
        const ModelParameters& design = plan.points[point];
        const BatchSummary summary = Summarise(stats, design);
        if (options.sweeps.empty()) single = stats;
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
      return Finish(options, files, options.logs ? "" : Report(options, plan, single, tableRows));
    case BatchEnd::Stopped:
      std::fputs("quillane-sim: interrupted\n", stderr);
      return ExitSignalBase + CaughtSignal();
    case BatchEnd::Refused:
      break;
  }
  return Failed(files.FailedWrite());
}

}  // namespace quillane
