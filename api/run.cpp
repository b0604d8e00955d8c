/*
 * Runs one design on one seed and returns its results with the log as lines. RunSeed checks the
 * design before anything runs, then either drives the exemplar model itself or hands the design to
 * the runner of its account.
 */
#include "quillane/run.h"

#include <array>

#include "accounts/account_runner.h"
#include "model/random_source.h"
#include "quillane/parameters.h"
#include "run/seeded_run.h"

namespace quillane {
namespace {

// A run of another account than the exemplar: its runner's one outcome and its log, cut into
// lines.
SeededRun AccountRun(std::uint64_t seed, const ModelParameters& design) {
  const std::array designs{design};
  std::string text;
  std::vector<std::size_t> ends;
  const OutcomeLogs logs{text, ends};
  SeededRun run;
  MakeRunner(design.account, {designs, true, true})
      ->Run(design, seed, std::span(&run.results, 1), &logs);
  // Cuts at each newline and drops it: "a\nbc\n" gives "a" and "bc", and start then equals the
  // size, so no empty line follows.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    run.log.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return run;
}

}  // namespace

Result<SeededRun> RunSeed(std::uint64_t seed, const ModelParameters& design) {
  if (auto valid = CheckDesign(design); !valid) return std::unexpected(valid.error());
  if (design.account != AccountId::Exemplar) return AccountRun(seed, design);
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
