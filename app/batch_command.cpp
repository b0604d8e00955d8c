#include "app/batch_command.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "app/batch_output.h"
#include "app/summary_text.h"
#include "output/interrupts.h"
#include "output/output_file.h"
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

// What is left to do once every run has been handed on: the summary and the rest of the logs go
// out, and only when that succeeded (and no signal came) is the CSV put in place, the last step
// that can fail.
int Finish(const SimOptions& options, const BatchPlan& plan, const BatchOutput& output,
           OutputFile* out, OutputFile* csv) {
  if (out && !options.logs) {
    const std::uint64_t lastSeed = SeedOfRun(plan, plan.runs - 1);
    out->Write(SummaryText(output.Statistics(), plan.firstSeed, lastSeed));
  }
  if (out && !out->Commit()) return Failed(out->Error());
  if (CaughtSignal() != 0) return Interrupted();
  if (csv && !csv->Commit()) return Failed(csv->Error());
  return ExitOk;
}

}  // namespace

int RunBatchCommand(const SimOptions& options, std::uint64_t firstSeed) {
  const std::atomic<bool>& stop = CatchInterrupts();
  std::optional<OutputFile> csv;
  if (options.csv) {
    csv.emplace(*options.csv);
    if (!csv->Ok()) return Failed(csv->Error());
  }
  // Standard output gets the summary or the logs, unless the CSV goes there.
  std::optional<OutputFile> out;
  if (options.csv != "-") {
    out.emplace("-");
    if (!out->Ok()) return Failed(out->Error());
  }
  const BatchPlan plan = PlanOf(options, firstSeed);
  std::optional<ProgressBar> progress;
  if (!options.quiet && isatty(STDERR_FILENO)) progress.emplace(stderr, plan.runs);
  BatchOutput output(csv ? &*csv : nullptr, options.logs ? &*out : nullptr,
                     progress ? &*progress : nullptr);
  const BatchEnd end = RunBatch(plan, output, stop);
  if (progress) progress->Clear();
  switch (end) {
    case BatchEnd::Completed:
      return Finish(options, plan, output, out ? &*out : nullptr, csv ? &*csv : nullptr);
    case BatchEnd::Stopped:
      return Interrupted();
    case BatchEnd::Refused:
      break;
  }
  return Failed(csv && !csv->Ok() ? csv->Error() : out->Error());
}

}  // namespace quillane
