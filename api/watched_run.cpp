/*
 * Runs the phases of one experiment in a fixed order on a shared model and random source, telling
 * the observer after each phase. Every phase works through the same RunContext, so reordering them
 * would change the model and random numbers that later phases meet.
 */
#include "quillane/watched_run.h"

#include "model/stimulus_set.h"
#include "run/experiment.h"

namespace quillane {

RunResults RunWatched(ModelState& model, RandomSource& rng, RunObserver& observer,
                      ResultsLog& log) {
  RunContext<RandomSource> run{model, rng, observer, log};
  RunResults results;
  BeginExperiment(run);
  observer.PhaseDone(RunPhase::Begin, model);
  Exposure(run);
  observer.PhaseDone(RunPhase::Exposure, model);
  results.faded = Forgetting(run);
  observer.PhaseDone(RunPhase::Forgetting, model);
  results.z = OverallEvaluation(run);
  observer.PhaseDone(RunPhase::Evaluation, model);
  // The observer hears of attributions during recall, before PhaseDone reports that phase.
  results.counts =
      CuedRecall(run, [&observer](int k, int group) { observer.Attributed(k, group); });
  observer.PhaseDone(RunPhase::Recall, model);
  EndOfJob(run);
  observer.PhaseDone(RunPhase::End, model);
  return results;
}

void NewStimulusSet(ModelState& model, RandomSource& rng) {
  DefaultValues(model, rng);
}

}  // namespace quillane
