#include "quillane/run.h"

#include "model/random_source.h"
#include "quillane/parameters.h"
#include "run/seeded_run.h"

namespace quillane {

Result<SeededRun> RunSeed(std::uint64_t seed, const ModelParameters& design) {
  if (auto valid = CheckDesign(design); !valid) return std::unexpected(valid.error());
  ModelState model(design);
  LinesLog log;
  SeededRun run;
  run.results = RunWithSeed(model, seed, log);
  run.log = std::move(log.lines);
  return run;
}

std::uint64_t SeedFromClock() {
  return ClockSeed();
}

}  // namespace quillane
