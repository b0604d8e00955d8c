#include "cli/fit_command.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "cli/command_job.h"
#include "cli/progress_bar.h"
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

}  // namespace

int RunFitCommand(const FitOptions& options, std::uint64_t seed) {
  JobSetup setup = CommandSetup(options);
  if (options.data) setup.inputs.push_back({"the fit's data", *options.data});
  const std::atomic<bool>& stop = CatchInterrupts();
  const Result<std::unique_ptr<FitJob>> job = FitJob::Open(options, seed, std::move(setup));
  if (!job) return ExitWith(job.error());
  const FitRequest& request = (*job)->Fit();
  ProgressObserver progress(options.quiet, request.maxSimulations, request.data.participants);
  const Result<> ran =
      (*job)->Run([&](std::uint64_t simulations) { progress.Progress(simulations); }, stop);
  progress.Clear();
  if (!ran) return ExitWith(ran.error());
  return ExitOf((*job)->Finish());
}

namespace {

// Runs the fits of a recovery or a calibration with one progress bar over all of them, and
// prints the table `text` makes of the result; Ctrl-C prints nothing.
template <typename Request, typename Run, typename Text>
int RunRepeatedFits(const FitOptions& options, const Request& request, Run run, Text text) {
  const std::atomic<bool>& stop = CatchInterrupts();
  JobFiles files;
  files.OpenStdout();
  if (const Result<> opened = files.Status(); !opened) return ExitFailed(opened.error().message);
  ProgressObserver progress(options.quiet, request.maxSimulations, request.participants,
                            static_cast<std::uint64_t>(request.repeats));
  const auto result = run(request, progress, stop);
  progress.Clear();
  if (!result) return ExitWith(result.error());
  return ExitOf(files.Finish(text(request, *result)));
}

}  // namespace

int RunRecoverCommand(const FitOptions& options, std::uint64_t seed) {
  return RunRepeatedFits(options, RecoveryRequestOf(options, seed), RunRecovery, RecoveryText);
}

int RunCalibrateCommand(const FitOptions& options, std::uint64_t seed) {
  return RunRepeatedFits(options, CalibrationRequestOf(options, seed), RunCalibration,
                         CalibrationSummaryText);
}

}  // namespace quillane
