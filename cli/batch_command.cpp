#include "cli/batch_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_engine.h"
#include "cli/kernel_choice.h"
#include "cli/plot_file.h"
#include "cli/progress_bar.h"
#include "cli/shared_outputs.h"
#include "cli/version.h"
#include "output/interrupts.h"
#include "report/batch_output.h"
#include "report/batch_report.h"
#include "shard/state_file.h"

namespace quillane {
namespace {

int DefaultThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(std::min<unsigned>(hardware, MaxThreads));
}

BatchDesign DesignOf(const SimOptions& options, std::uint64_t firstSeed) {
  return {options.parameters, options.sweeps, options.points, firstSeed, *options.runs};
}

BatchPlan PlanOf(const SimOptions& options, const BatchDesign& design, const KernelChoice& kernel) {
  BatchPlan plan;
  plan.runs = design.runs;
  plan.firstSeed = design.firstSeed;
  plan.points = design.points;
  if (options.shard) plan.part = ShardItems(design.WorkItems(), *options.shard);
  plan.threads = options.threads.value_or(DefaultThreads());
  plan.keepLogs = options.logs;
  plan.lockstep = kernel.lockstep;
  return plan;
}

// What a shard prints instead of the summary, which needs every run.
std::string ShardText(Shard shard, ItemRange items, std::uint64_t total) {
  const std::string head =
      "Shard " + std::to_string(shard.index) + " of " + std::to_string(shard.count) + ": ";
  if (items.Size() == 0) return head + "no work items of the " + std::to_string(total) + "\n";
  return head + "work items " + std::to_string(items.begin) + " to " +
         std::to_string(items.end - 1) + " of 0 to " + std::to_string(total - 1) + "\n";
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
  const BatchDesign design = DesignOf(options, firstSeed);
  const BatchPlan plan = PlanOf(options, design, kernel);
  const ItemRange items = PlanItems(plan);
  if (const int shared = RefuseSharedOutputs({{"--csv", options.csv},
                                              {"--points-csv", options.pointsCsv},
                                              {"--plot", options.plot},
                                              {"--state", options.state}},
                                             options.logs);
      shared != ExitOk)
    return shared;
  CommandFiles files;
  OutputFile* csv = files.Open(options.csv);
  OutputFile* points = files.Open(options.pointsCsv);
  OutputFile* plot = files.Open(options.plot);
  OutputFile* stateFile = files.Open(options.state);
  OutputFile* out = options.csv != "-" && options.pointsCsv != "-" && options.state != "-"
                        ? files.OpenStdout()
                        : nullptr;
  if (const std::string error = files.Error(); !error.empty()) return Failed(error);

  std::optional<ProgressBar> progress;
  if (!options.quiet && isatty(STDERR_FILENO)) progress.emplace(stderr, items.Size());
  const RunCsv csvRows(options.sweeps, plan.points);
  BatchReport report(design, points);
  const Shard shard = options.shard.value_or(Shard{});
  std::optional<StateWriter> state;
  if (stateFile)
    state.emplace(*stateFile, design, shard, "quillane-sim " + std::string(VersionText()));
  std::vector<BatchStatistics> plotted;  // every point's, for the charts of --plot
  // A shard without runs still writes the CSV's header, which the runs write otherwise.
  const bool noRuns = items.Size() == 0;
  if ((csv && noRuns && !csv->Write(csvRows.Header())) || !report.Begin() ||
      (state && !state->Begin()))
    return Failed(files.FailedWrite());
  BatchSinks sinks{&csvRows, csv, options.logs ? out : nullptr,
                   [&](std::uint64_t done) {
                     if (progress) progress->Update(done);
                   },
                   [&](std::uint64_t point, const BatchStatistics& stats) {
                     if (state && !state->Add(point, stats)) return false;
                     if (plot) plotted.push_back(stats);
                     return options.shard.has_value() || report.Take(point, stats);
                   }};
  BatchOutput output(plan.runs, items, std::move(sinks));
  const BatchEnd end = RunBatch(plan, output, stop);
  if (progress) progress->Clear();
  switch (end) {
    case BatchEnd::Completed: {
      if (state && !state->End()) break;
      const std::string text = options.logs    ? ""
                               : options.shard ? ShardText(shard, items, design.WorkItems())
                                               : report.Text();
      if (!plot) return files.Finish(text);
      return files.Finish(text, [&] { return WritePlot(*plot, *options.plot, design, plotted); });
    }
    case BatchEnd::Stopped:
      return Interrupted();
    case BatchEnd::Refused:
      break;
  }
  return Failed(files.FailedWrite());
}

}  // namespace quillane
