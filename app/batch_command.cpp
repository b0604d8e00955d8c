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
  plan.threads = options.threads.value_or(DefaultThreads());
  plan.keepLogs = options.logs;
  return plan;
}

int Failed(const std::string& message) {
  std::fprintf(stderr, "quillane-sim: %s\n", message.c_str());
  return ExitFailure;
}

// What is left to do once every run has been handed on: the logs are all out, the CSV goes into
// place and the summary is printed. A log that could not be written fails the batch before the
// CSV appears.
int Finish(const SimOptions& options, const BatchPlan& plan, const BatchOutput& output,
           AtomicFile* csv) {
  if (options.logs && (std::fflush(stdout) != 0 || std::ferror(stdout)))
    return Failed("cannot write stdout");
  if (csv && !csv->Commit()) return Failed(csv->Error());
  if (!options.logs) {
    const std::uint64_t lastSeed = SeedOfRun(plan, plan.runs - 1);
    std::fputs(SummaryText(output.Statistics(), plan.firstSeed, lastSeed).c_str(), stdout);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Failed("cannot write stdout");
  return ExitOk;
}

}  // namespace

int RunBatchCommand(const SimOptions& options, std::uint64_t firstSeed) {
  ReportFileSizeLimitAsWriteError();
  const std::atomic<bool>& stop = CatchInterrupts();
  std::optional<AtomicFile> csv;
  if (options.csv) {
    csv.emplace(*options.csv);
    if (!csv->Ok()) return Failed(csv->Error());
  }
  const BatchPlan plan = PlanOf(options, firstSeed);
  std::optional<ProgressBar> progress;
  if (!options.quiet && isatty(STDERR_FILENO)) progress.emplace(stderr, plan.runs);
  StreamSink logs(stdout);
  BatchOutput output(csv ? &*csv : nullptr, options.logs ? &logs : nullptr,
                     progress ? &*progress : nullptr);
  const BatchEnd end = RunBatch(plan, output, stop);
  if (progress) progress->Clear();
  switch (end) {
    case BatchEnd::Completed:
      return Finish(options, plan, output, csv ? &*csv : nullptr);
    case BatchEnd::Stopped:
      std::fputs("quillane-sim: interrupted\n", stderr);
      return ExitSignalBase + CaughtSignal();
    case BatchEnd::Refused:
      break;
  }
  return Failed(csv && !csv->Ok() ? csv->Error() : "cannot write stdout");
}

}  // namespace quillane
