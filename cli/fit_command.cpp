#include "cli/fit_command.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "cli/command_files.h"
#include "cli/progress_bar.h"
#include "cli/shared_outputs.h"
#include "output/interrupts.h"
#include "quillane/charts.h"
#include "quillane/fit.h"

namespace quillane {
namespace {

// The free parameters may not be set too: the prior, not --set, gives their values.
std::string FreeAndSet(const FitOptions& o) {
  for (const FreeParameter& f : o.free)
    if (std::ranges::find(o.set, f.parameter) != o.set.end())
      return std::string(f.parameter->name) + " is both free and set";
  return "";
}

// What holds between the options of fit and recover alike.
std::string CheckFitTogether(const FitOptions& o) {
  if (std::string error = FreeAndSet(o); !error.empty()) return error;
  const auto particles = static_cast<std::uint64_t>(o.particles.value_or(fit::DefaultParticles));
  if (o.maxSimulations.value_or(fit::DefaultMaxSimulations) < 2 * particles)
    return "--max-simulations must be at least twice --particles";
  if (Result<> valid = CheckDesign(o.parameters); !valid) return valid.error().message;
  return "";
}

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

FitRequest RequestOf(const FitOptions& o, ObservedData data, std::uint64_t seed) {
  FitRequest request;
  request.design = o.parameters;
  request.free = o.free;
  request.data = std::move(data);
  request.seed = seed;
  request.threads = o.threads.value_or(0);
  request.particles = o.particles.value_or(fit::DefaultParticles);
  request.maxSimulations = o.maxSimulations.value_or(fit::DefaultMaxSimulations);
  return request;
}

}  // namespace

std::string FitUsage() {
  return "Usage: quillane-sim fit DATA.csv --free NAME[=LO:HI] ... [--set NAME=VALUE ...]\n"
         "                       [--seed S] [--threads T] [--particles P]\n"
         "                       [--max-simulations K] [--posterior-csv FILE] [--plot FILE]\n"
         "                       [--quiet]\n"
         "  or:  quillane-sim fit --observed a_desirable=M,... --participants N --free ...\n"
         "  or:  quillane-sim recover --truth NAME=V,... --free NAME,... --participants N\n"
         "                           --repeats R [--seed S] [--particles P] ...\n"
         "Fits the model's free parameters to a researcher's data by approximate Bayesian\n"
         "computation (sequential Monte Carlo) and prints their posterior, the generations and\n"
         "a posterior predictive check. DATA.csv has one row per participant with the columns\n"
         "a_desirable, a_undesirable, b_desirable and b_undesirable (or their recalled_\n"
         "spelling), the behaviours attributed to each group, and optionally favours_a (1, 0,\n"
         "0.5 or empty); a quillane-sim --csv file is valid data. --set gives the experiment's\n"
         "presented counts (default: the standard design) and every fixed parameter. The same\n"
         "seed gives the same output for any --threads. recover simulates R data sets from\n"
         "the truth, fits each and prints per parameter the coverage of the 95% intervals,\n"
         "the mean bias and the mean interval width.\n"
         "\n" +
         OptionsText(Program::Fit) + "\nOptions of recover:" +
         OptionsText(Program::Recover).substr(std::string_view("Options:").size()) +
         "\nThe parameters (for --free, --set and --truth), their defaults and their values\n"
         "are listed by quillane-sim --help.\n";
}

Result<FitOptions> ParseFitOptions(const std::vector<std::string_view>& args) {
  Result<FitOptions> o = ReadOptions(Program::Fit, args);
  if (!o || o->help) return o;
  if (!o->data && !o->observed) return UsageError("fit needs a data file or --observed");
  if (o->data && o->observed) return UsageError("fit takes a data file or --observed, not both");
  if (o->observed && !o->participants) return UsageError("--observed needs --participants N");
  if (!o->observed && o->participants)
    return UsageError("--participants goes with --observed; a data file counts its rows");
  if (o->free.empty()) return UsageError("fit needs at least one --free parameter");
  if (std::string error = CheckFitTogether(*o); !error.empty()) return UsageError(std::move(error));
  return o;
}

Result<FitOptions> ParseRecoverOptions(const std::vector<std::string_view>& args) {
  Result<FitOptions> o = ReadOptions(Program::Recover, args);
  if (!o || o->help) return o;
  if (o->free.empty()) return UsageError("recover needs at least one --free parameter");
  if (!o->participants) return UsageError("recover needs --participants N");
  if (!o->repeats) return UsageError("recover needs --repeats R");
  if (std::string error = CheckFitTogether(*o); !error.empty()) return UsageError(std::move(error));
  for (const FreeParameter& f : o->free) {
    const double truth = f.parameter->get(o->parameters);
    if (truth < f.low || truth > f.high)
      return UsageError("the truth of " + std::string(f.parameter->name) +
                        " lies outside its prior's range");
  }
  return o;
}

int RunFitCommand(const FitOptions& options, std::uint64_t seed) {
  if (const int shared = RefuseSharedOutputs(
          {{"--posterior-csv", options.posteriorCsv}, {"--plot", options.plot}});
      shared != ExitOk)
    return shared;
  const Result<ObservedData> data =
      options.observed ? ReadFitMeans(*options.observed, *options.participants, options.parameters)
                       : ReadFitData(*options.data, options.parameters);
  if (!data) return ExitWith(data.error());
  const FitRequest request = RequestOf(options, *data, seed);
  if (Result<> valid = CheckFit(request); !valid) return ExitWith(valid.error());
  const std::atomic<bool>& stop = CatchInterrupts();
  CommandFiles files;
  OutputFile* posterior = files.Open(options.posteriorCsv);
  OutputFile* plot = files.Open(options.plot);
  if (options.posteriorCsv != "-") files.OpenStdout();
  if (const std::string error = files.Error(); !error.empty()) return ExitFailed(error);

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
  return files.Finish(summary, [&]() -> std::string {
    const Result<> drawn = WriteFitCharts(*plot, *options.plot, request, *result);
    return drawn ? "" : drawn.error().message;
  });
}

int RunRecoverCommand(const FitOptions& options, std::uint64_t seed) {
  RecoveryRequest request;
  request.truth = options.parameters;
  request.free = options.free;
  request.participants = *options.participants;
  request.repeats = *options.repeats;
  request.seed = seed;
  request.threads = options.threads.value_or(0);
  request.particles = options.particles.value_or(fit::DefaultParticles);
  request.maxSimulations = options.maxSimulations.value_or(fit::DefaultMaxSimulations);
  const std::atomic<bool>& stop = CatchInterrupts();
  CommandFiles files;
  files.OpenStdout();
  if (const std::string error = files.Error(); !error.empty()) return ExitFailed(error);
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
