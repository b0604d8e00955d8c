#include "cli/fit_command.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "cli/command_job.h"
#include "cli/progress_bar.h"
#include "quillane/charts.h"
#include "quillane/fit.h"
#include "quillane/job.h"
#include "quillane/output.h"

namespace quillane {
namespace {

// Draws the progress bar: the simulated participants of the simulation budget.
class ProgressObserver final : public FitObserver {
 public:
  ProgressObserver(bool quiet, std::uint64_t total, std::uint64_t participants,
                   std::uint64_t repeats = 1)
      : participants_(participants) {
    if (!quiet && isatty(STDERR_FILENO)) bar_.emplace(stderr, total * participants * repeats);
  }
  void Progress(std::uint64_t simulations) override {
    // A recovery's next fit counts from 0 again.
    if (simulations < last_) before_ += last_ * participants_;
    last_ = simulations;
    if (bar_) bar_->Update(before_ + simulations * participants_);
  }
  void Clear() {
    if (bar_) bar_->Clear();
  }

 private:
  std::uint64_t participants_;
  std::uint64_t before_ = 0, last_ = 0;
  std::optional<ProgressBar> bar_;
};

// Opens the job (a fit or a comparison) on the command's data, runs it with a progress bar of
// its budget and puts its outputs in place.
template <class Job, class Asked>
int RunJobCommand(const FitOptions& options, std::uint64_t seed, const char* data, Asked asked) {
  JobSetup setup = CommandSetup(options);
  if (options.data) setup.inputs.push_back({data, *options.data});
  const std::atomic<bool>& stop = CatchInterrupts();
  const Result<std::unique_ptr<Job>> job = Job::Open(options, seed, std::move(setup));
  if (!job) return ExitWith(job.error());
  const auto& request = asked(**job);
  ProgressObserver progress(options.quiet, request.maxSimulations, request.data.participants);
  const Result<> ran =
      (*job)->Run([&](std::uint64_t simulations) { progress.Progress(simulations); }, stop);
  progress.Clear();
  if (!ran) return ExitWith(ran.error());
  return ExitOf((*job)->Finish());
}

// Runs the fits of a recovery or a calibration with one progress bar over all of them, and
// prints the table `text` makes of the result; `draw` writes the charts into the file of --plot,
// put in place with the table. Ctrl-C prints and writes nothing.
template <typename Request, typename Run, typename Text, typename Draw>
int RunRepeatedFits(const FitOptions& options, const Request& request, Run run, Text text,
                    Draw draw) {
  const std::atomic<bool>& stop = CatchInterrupts();
  JobFiles files(&stop);
  OutputFile* plot = files.Open(options.plot);
  files.OpenStdout();
  if (const Result<> opened = files.Status(); !opened) return ExitFailed(opened.error().message);
  ProgressObserver progress(options.quiet, request.maxSimulations, request.participants,
                            static_cast<std::uint64_t>(request.repeats));
  const auto result = run(request, progress, stop);
  progress.Clear();
  if (!result) return ExitWith(result.error());
  if (!plot) return ExitOf(files.Finish(text(request, *result)));
  return ExitOf(files.Finish(text(request, *result),
                             [&] { return draw(*plot, *options.plot, request, *result); }));
}

}  // namespace

int RunFitCommand(const FitOptions& options, std::uint64_t seed) {
  return RunJobCommand<FitJob>(options, seed, "the fit's data",
                               [](const FitJob& job) -> const FitRequest& { return job.Fit(); });
}

int RunRecoverCommand(const FitOptions& options, std::uint64_t seed) {
  return RunRepeatedFits(options, RecoveryRequestOf(options, seed), RunRecovery, RecoveryText,
                         [](OutputFile&, std::string_view, const RecoveryRequest&,
                            const RecoveryResult&) -> Result<> { return {}; });
}

int RunCalibrateCommand(const FitOptions& options, std::uint64_t seed) {
  return RunRepeatedFits(options, CalibrationRequestOf(options, seed), RunCalibration,
                         CalibrationSummaryText, WriteCalibrationCharts);
}

int RunCompareCommand(const FitOptions& options, std::uint64_t seed) {
  return RunJobCommand<CompareJob>(
      options, seed, "the comparison's data",
      [](const CompareJob& job) -> const CompareRequest& { return job.Compared(); });
}

// One table per point of the design swept, printed together once all are done.
int RunCompareRecoverCommand(const FitOptions& options, std::uint64_t seed) {
  const std::vector<CompareRecoveryRequest> requests = CompareRecoveryRequestsOf(options, seed);
  const std::atomic<bool>& stop = CatchInterrupts();
  JobFiles files;
  files.OpenStdout();
  if (const Result<> opened = files.Status(); !opened) return ExitFailed(opened.error().message);
  std::uint64_t participants = 0;
  for (const CompareRecoveryRequest& r : requests) participants += r.participants;
  const CompareRecoveryRequest& first = requests.front();
  ProgressObserver progress(options.quiet, first.maxSimulations, participants,
                            static_cast<std::uint64_t>(first.repeats) * first.accounts.size());
  std::string tables;
  for (const CompareRecoveryRequest& request : requests) {
    const Result<CompareRecoveryResult> result = RunCompareRecovery(request, progress, stop);
    if (!result) {
      progress.Clear();
      if (result.error().kind == ErrorKind::Interrupted) return ExitInterrupted();
      return ExitWith(result.error());
    }
    if (!tables.empty()) tables += '\n';
    tables += CompareRecoveryText(request, *result);
  }
  progress.Clear();
  return ExitOf(files.Finish(tables));
}

}  // namespace quillane
