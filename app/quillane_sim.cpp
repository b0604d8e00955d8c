#include <cstdio>
#include <string_view>
#include <vector>

#include "app/sim_options.h"
#include "model/random_source.h"
#include "run/experiment.h"

namespace {

// Prints each line as the run appends it.
class PrintedLog final : public quillane::ResultsLog {
 public:
  void Add(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed = quillane::ParseSimOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quillane-sim: %s (see --help)\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(quillane::SimUsage, stdout);
    return 0;
  }
  const std::uint64_t seed = parsed.options.seed.value_or(quillane::ClockSeed());
  if (!parsed.options.seed)
    std::fprintf(stderr, "seed: %llu\n", static_cast<unsigned long long>(seed));
  static quillane::ModelState model;
  quillane::RandomSource rng(seed);
  quillane::NullDrawing drawing;
  PrintedLog log;
  quillane::RunExperiment(model, rng, drawing, log);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
