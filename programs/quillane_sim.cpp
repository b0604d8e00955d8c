#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_command.h"
#include "cli/merge_command.h"
#include "cli/sim_options.h"
#include "cli/version.h"
#include "model/random_source.h"
#include "output/output_setup.h"
#include "run/seeded_run.h"

namespace {

// Prints each line as the run appends it.
class PrintedLog final : public quillane::ResultsLog {
 public:
  void Add(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
};

// --help and --version: the text on stdout, and success only if it got there.
int PrintText(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? quillane::ExitOk : quillane::ExitFailure;
}

int RunOnce(std::uint64_t seed, const quillane::ModelParameters& design) {
  quillane::ModelState model(design);
  PrintedLog log;
  quillane::RunWithSeed(model, seed, log);
  if (std::fflush(stdout) == 0) return quillane::ExitOk;
  std::fputs("quillane-sim: cannot write stdout\n", stderr);
  return quillane::ExitFailure;
}

int Merge(const std::vector<std::string_view>& args) {
  const auto parsed = quillane::ParseMergeOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quillane-sim: %s (see --help)\n", parsed.error.c_str());
    return quillane::ExitUsage;
  }
  if (parsed.options.help) return PrintText(quillane::SimUsage());
  return quillane::RunMergeCommand(parsed.options);
}

int Main(int argc, char** argv) {
  if (!quillane::PrepareOutput()) {
    std::fputs("quillane-sim: cannot open /dev/null\n", stderr);
    return quillane::ExitFailure;
  }
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (!args.empty() && args.front() == "merge") return Merge({args.begin() + 1, args.end()});
  const auto parsed = quillane::ParseSimOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quillane-sim: %s (see --help)\n", parsed.error.c_str());
    return quillane::ExitUsage;
  }
  const quillane::SimOptions& options = parsed.options;
  if (options.help) return PrintText(quillane::SimUsage());
  if (options.version) return PrintText(quillane::VersionLine("quillane-sim"));
  // The clock and the system's random device are asked only when no seed is given.
  const std::uint64_t seed = options.seed ? *options.seed : quillane::ClockSeed();
  if (!options.seed) std::fprintf(stderr, "seed: %llu\n", static_cast<unsigned long long>(seed));
  return options.runs ? quillane::RunBatchCommand(options, seed)
                      : RunOnce(seed, options.parameters);
}

}  // namespace

// Memory that runs out (ulimit -v) ends the program as a failure with one line, its output files
// removed as the stack unwinds, rather than by abort.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("quillane-sim: out of memory\n", stderr);
    return quillane::ExitFailure;
  }
}
