#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/model_parameters.h"
#include "model/outcome.h"

namespace quillane {

// Where a stretch of runs puts its log lines when the batch keeps them: each run appends its
// lines to `text` and then pushes the end of its lines onto `ends`.
struct OutcomeLogs {
  std::string& text;
  std::vector<std::size_t>& ends;
};

// What a runner is made for: the designs it will meet, all of its account (it makes room for
// the largest at once, so that running allocates nothing); whether it may take its fast path;
// whether its runs keep logs.
struct RunnerNeeds {
  std::span<const ModelParameters> designs;
  bool fastPath = true;
  bool keepLogs = false;
};

// One account of the effect as the engine runs it: the outcomes of participants with
// consecutive seeds of one design. One runner per thread. The engine calls it once per stretch
// of runs, never once per run, so that the call through this interface costs nothing that shows.
class AccountRunner {
 public:
  virtual ~AccountRunner() = default;
  // out[i] = the outcome of the participant with seed firstSeed + i (modulo 2^64) of `design`,
  // one of the designs the runner was made for; with `logs`, their log lines too.
  virtual void Run(const ModelParameters& design, std::uint64_t firstSeed, std::span<Outcome> out,
                   const OutcomeLogs* logs) = 0;
  // Whether the runs of the design take the account's fast path, which is all a fit runs.
  virtual bool FastPath(const ModelParameters& design) const = 0;
};

// Whether the fast path of the design's account takes it, as a runner made to take fast paths
// would: a fit runs nothing else.
bool FastPathTakes(const ModelParameters& design);

// The runner of the account for those needs. Throws what making room throws (std::bad_alloc).
std::unique_ptr<AccountRunner> MakeRunner(AccountId account, const RunnerNeeds& needs);

}  // namespace quillane
