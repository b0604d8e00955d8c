/*
 * Runs the command line of the simulator: the arguments become options, a seed is settled, and
 * control goes either to a batch or to one experiment printed on stdout. Parse errors end the
 * program before any run starts. Stdout carries results, while the clock's seed and error messages
 * go to stderr.
 */
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/batch_command.h"
#include "app/sim_options.h"
#include "model/random_source.h"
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

int RunOnce(std::uint64_t seed, const quillane::ModelParameters& design) {
  quillane::ModelState model(design);
  PrintedLog log;
  quillane::RunWithSeed(model, seed, log);
  // Stdout may be buffered, so a failed write can surface only at this flush, which decides the
  // exit status.
  return std::fflush(stdout) == 0 ? quillane::ExitOk : quillane::ExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed = quillane::ParseSimOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quillane-sim: %s (see --help)\n", parsed.error.c_str());
    return quillane::ExitUsage;
  }
  const quillane::SimOptions& options = parsed.options;
  if (options.help) {
    std::fputs(quillane::SimUsage().c_str(), stdout);
    return quillane::ExitOk;
  }
  const std::uint64_t seed = options.seed.value_or(quillane::ClockSeed());
  // Without this report a run seeded from the clock could not be repeated.
  if (!options.seed) std::fprintf(stderr, "seed: %llu\n", static_cast<unsigned long long>(seed));
  return options.runs ? quillane::RunBatchCommand(options, seed)
                      : RunOnce(seed, options.parameters);
}
