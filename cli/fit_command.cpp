#include "cli/fit_command.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "cli/command_files.h"
#include "cli/progress_bar.h"
#include "cli/shared_outputs.h"
#include "quillane/charts.h"
#include "quillane/experiment.h"
#include "quillane/fit.h"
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
  std::vector<NamedInput> inputs;
  if (options.data) inputs.push_back({"the fit's data", *options.data});
  if (const int shared = RefuseSharedOutputs({{"--posterior-csv", options.posteriorCsv},
                                              {"--plot", options.plot},
                                              {"--save-experiment", options.saveExperiment}},
                                             false, {}, inputs);
      shared != ExitOk)
    return shared;
  const Result<ObservedData> data = FitDataOf(options, Spelling::Option);
  if (!data) return ExitWith(data.error());
  const FitRequest request = FitRequestOf(options, *data, seed);
  if (Result<> valid = CheckFit(request); !valid) return ExitWith(valid.error());
  const std::atomic<bool>& stop = CatchInterrupts();
  CommandFiles files;
  OutputFile* posterior = files.Open(options.posteriorCsv);
  if (OutputFile* file = files.Open(options.saveExperiment); file && file->Status())
    if (Result<> written =
            file->Write(ExperimentText(options, seed, FolderOf(*options.saveExperiment)));
        !written)
      return ExitFailed(written.error().message);
  OutputFile* plot = files.Open(options.plot);
  if (options.posteriorCsv != "-") files.OpenStdout();
  if (const Result<> opened = files.Status(); !opened) return ExitFailed(opened.error().message);

  ProgressObserver progress(options.quiet, request.maxSimulations, request.data.participants);
  const Result<FitResult> result = RunFit(request, progress, stop);
  progress.Clear();
  if (!result) {
    if (result.error().kind == ErrorKind::Interrupted) return ExitInterrupted();
    return ExitWith(result.error());
  }
  if (posterior && !posterior->Write(PosteriorCsvText(request, *result)))
    return ExitFailed(files.FailedWrite());
  const std::string summary = options.posteriorCsv == "-" ? "" : FitSummaryText(request, *result);
  if (!plot) return files.Finish(summary);
  return files.Finish(summary,
                      [&] { return WriteFitCharts(*plot, *options.plot, request, *result); });
}

int RunRecoverCommand(const FitOptions& options, std::uint64_t seed) {
  const RecoveryRequest request = RecoveryRequestOf(options, seed);
  const std::atomic<bool>& stop = CatchInterrupts();
  CommandFiles files;
  files.OpenStdout();
  if (const Result<> opened = files.Status(); !opened) return ExitFailed(opened.error().message);
  ProgressObserver progress(options.quiet, request.maxSimulations, request.participants,
                            static_cast<std::uint64_t>(request.repeats));
  const Result<RecoveryResult> result = RunRecovery(request, progress, stop);
  progress.Clear();
  if (!result) {
    if (result.error().kind == ErrorKind::Interrupted) return ExitInterrupted();
    return ExitWith(result.error());
  }
  return files.Finish(RecoveryText(request, *result));
}

}  // namespace quillane
