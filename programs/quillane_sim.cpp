/*
 * Runs the simulator from the command line. The first argument may pick a command, which gets the
 * arguments after it; otherwise the plain options run either a batch or one seed, whose log goes
 * to stdout. The handlers share one order: parse, refuse bad usage, answer help, then work. Their
 * return value becomes the exit status.
 */
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "cli/batch_command.h"
#include "cli/exit_status.h"
#include "cli/fit_command.h"
#include "cli/merge_command.h"
#include "cli/sim_options.h"
#include "cli/start_up.h"
#include "cli/version.h"
#include "quillane/experiment.h"
#include "quillane/output.h"
#include "quillane/run.h"

namespace {

// The experiment is saved before the log is printed, so a save that fails ends the run with
// nothing of the log on stdout.
int RunOnce(std::uint64_t seed, const quillane::SimOptions& options) {
  const quillane::Result<quillane::SeededRun> run = quillane::RunSeed(seed, options.parameters);
  if (!run) return quillane::ExitWith(run.error());
  if (options.saveExperiment) {
    const quillane::Result<> saved = quillane::WriteWholeFile(
        *options.saveExperiment,
        quillane::ExperimentText(options, seed, quillane::FolderOf(*options.saveExperiment)));
    if (!saved) return quillane::ExitFailed(saved.error().message);
  }
  for (const std::string& line : run->log) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  // stdout is buffered, so a short log may reach its destination only at this flush, whose result
  // decides the exit status.
  if (std::fflush(stdout) == 0) return quillane::ExitOk;
  return quillane::ExitFailed("cannot write stdout");
}

// Takes no seed, unlike the commands below, and answers help with the simulator's general usage
// text.
int Merge(const std::vector<std::string_view>& args) {
  const auto parsed = quillane::ParseMergeOptions(args);
  if (!parsed) return quillane::ExitUsageError(parsed.error().message);
  if (parsed->help) return quillane::PrintText(quillane::SimUsage());
  return quillane::RunMergeCommand(*parsed);
}

// The seed of a fit or recovery: given, or from the clock and reported as a batch reports it.
std::uint64_t SeedOf(const quillane::CommandLine& options) {
  // Tests whether a seed was given, not its value, so a given 0 is used as it is.
  if (options.seed) return *options.seed;
  const std::uint64_t seed = quillane::SeedFromClock();
  // Goes to stderr to keep stdout for results, and comes before the work, so the seed is known
  // even when the work fails.
  std::fprintf(stderr, "seed: %llu\n", static_cast<unsigned long long>(seed));
  return seed;
}

// SeedOf is called only after the usage and help exits, so neither of them prints a seed line.
int Fit(const std::vector<std::string_view>& args) {
  const auto parsed = quillane::ParseFitOptions(args);
  if (!parsed) return quillane::ExitUsageError(parsed.error().message);
  if (parsed->help) return quillane::PrintText(quillane::FitUsage());
  return quillane::RunFitCommand(*parsed, SeedOf(*parsed));
}

// One parser serves both forms of recovery; the compare option picks which command runs.
int Recover(const std::vector<std::string_view>& args) {
  const auto parsed = quillane::ParseRecoverOptions(args);
  if (!parsed) return quillane::ExitUsageError(parsed.error().message);
  if (parsed->help) return quillane::PrintText(quillane::FitUsage());
  if (parsed->compare) return quillane::RunCompareRecoverCommand(*parsed, SeedOf(*parsed));
  return quillane::RunRecoverCommand(*parsed, SeedOf(*parsed));
}

int Compare(const std::vector<std::string_view>& args) {
  const auto parsed = quillane::ParseCompareOptions(args);
  if (!parsed) return quillane::ExitUsageError(parsed.error().message);
  if (parsed->help) return quillane::PrintText(quillane::CompareUsage());
  return quillane::RunCompareCommand(*parsed, SeedOf(*parsed));
}

int Calibrate(const std::vector<std::string_view>& args) {
  const auto parsed = quillane::ParseCalibrateOptions(args);
  if (!parsed) return quillane::ExitUsageError(parsed.error().message);
  if (parsed->help) return quillane::PrintText(quillane::FitUsage());
  return quillane::RunCalibrateCommand(*parsed, SeedOf(*parsed));
}

// StartProgram comes before anything reads the arguments or opens a file. A command word counts
// only in first place: "merge a b" hands Merge the two arguments a and b, while "a merge" goes to
// ParseSimOptions whole.
int Main(int argc, char** argv) {
  if (!quillane::StartProgram("quillane-sim")) return quillane::ExitFailure;
  // These are views into argv, which lasts as long as the program, so the parsers may be handed
  // copies of them freely.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (!args.empty() && args.front() == "merge") return Merge({args.begin() + 1, args.end()});
  if (!args.empty() && args.front() == "fit") return Fit({args.begin() + 1, args.end()});
  if (!args.empty() && args.front() == "recover") return Recover({args.begin() + 1, args.end()});
  if (!args.empty() && args.front() == "compare") return Compare({args.begin() + 1, args.end()});
  if (!args.empty() && args.front() == "calibrate")
    return Calibrate({args.begin() + 1, args.end()});
  const auto parsed = quillane::ParseSimOptions(args);
  if (!parsed) return quillane::ExitUsageError(parsed.error().message);
  const quillane::SimOptions& options = *parsed;
  if (options.help) return quillane::PrintText(quillane::SimUsage());
  if (options.version) return quillane::PrintText(quillane::VersionLine(quillane::ProgramName()));
  // The clock and the system's random device are asked only when no seed is given.
  const std::uint64_t seed = options.seed ? *options.seed : quillane::SeedFromClock();
  if (!options.seed) std::fprintf(stderr, "seed: %llu\n", static_cast<unsigned long long>(seed));
  // Without a number of runs, the seed is for one run with its log printed.
  return options.runs ? quillane::RunBatchCommand(options, seed) : RunOnce(seed, options);
}

}  // namespace

// Memory that runs out (ulimit -v) ends the program as a failure with one line, its output files
// removed as the stack unwinds, rather than by abort.
int main(int argc, char** argv) {
  // The handler is what guarantees the unwinding: for an exception nobody catches, the language
  // leaves it open whether destructors run. Other exception types still pass out of main.
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    return quillane::ExitFailed("out of memory");
  }
}
