/*
 * Runs participants through the experiment's phases with a forgetting phase of its own, in which
 * traces of the rarest category fade at a reduced chance. DistinctiveRun takes the phases in order
 * on one generator and one model, and Run repeats it for consecutive seeds. The log type is chosen
 * once per stretch.
 */
#include "accounts/distinctive_account.h"

#include "run/experiment.h"
#include "run/text_log.h"

namespace quillane {
namespace {

// The exemplar's forgetting with the rarest kind's own chance of loss.
template <class Log>
int DistinctiveForgetting(RunContext<RandomSource, NullDrawing, Log>& run) {
  run.log.Add("  forgetting");
  const ModelParameters& design = run.model.Parameters();
  // On a tie this is 0, which matches no category, so every trace then takes the ordinary loss.
  const int rarest = RarestCategory(design);
  const Chance loss(design.loss);
  // With loss 0.4 and distinctiveness 0.25 the chance is 0.4 x 0.75 = 0.3; at distinctiveness 1 it
  // is 0.
  const Chance spared(design.loss * (1 - design.distinctiveness));
  int faded = 0;
  WithSizes(design, [&](const auto& sizes) {
    for (int k = 1; k <= sizes.StimulusCount(); ++k) {
      const Chance& chance = run.model.StimulusCategory[k] == rarest ? spared : loss;
      faded += IsFaded(design, sized::ForgetTrace(run.model, k, chance, run.rng, sizes));
    }
  });
  return faded;
}

template <class Log>
Outcome DistinctiveRun(ModelState& model, std::uint64_t seed, Log& log) {
  RandomSource rng(seed);
  NullDrawing drawing;
  RunContext<RandomSource, NullDrawing, Log> run{model, rng, drawing, log};
  Outcome outcome;
  BeginExperiment(run);
  Exposure(run);
  outcome.faded = DistinctiveForgetting(run);
  outcome.z = OverallEvaluation(run);
  outcome.counts = CuedRecall(run);
  EndOfJob(run);
  return outcome;
}

}  // namespace

int RarestCategory(const ModelParameters& design) {
  int rarest = 0;
  bool tied = false;
  for (int c = 1; c <= 4; ++c) {
    const int count = design.Presented(c);
    if (count == 0) continue;
    // A new minimum also clears an earlier tie: for counts 6, 6, 3, 0 category 2 ties with 1,
    // category 3 then takes over, and 4 is skipped as not presented, so the result is 3.
    if (rarest == 0 || count < design.Presented(rarest)) {
      rarest = c;
      tied = false;
    } else if (count == design.Presented(rarest)) {
      tied = true;
    }
  }
  return tied ? 0 : rarest;
}

DistinctiveRunner::DistinctiveRunner(const RunnerNeeds& needs)
    : model_(LargestDesign({needs.designs.begin(), needs.designs.end()})) {}

void DistinctiveRunner::Run(const ModelParameters& design, std::uint64_t firstSeed,
                            std::span<Outcome> out, const OutcomeLogs* logs) {
  if (model_.Parameters() != design) model_.SetParameters(design);
  if (!logs) {
    NullLog log;
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = DistinctiveRun(model_, firstSeed + i, log);
    return;
  }
  TextLog log(logs->text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = DistinctiveRun(model_, firstSeed + i, log);
    logs->ends.push_back(logs->text.size());
  }
}

}  // namespace quillane
