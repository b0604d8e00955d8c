#pragma once

// One run of the experiment watched as it goes, for the front ends that show a run: the window
// animates it through its drawing calls, the lecture view keeps what the model holds after each
// phase. The model and its random source are the caller's, so that a window keeps its stimulus
// set between runs; a run seeded alike gives the results and log lines of RunSeed.
//
//   class Faded final : public quillane::RunObserver {
//     void person_s_fade(int k) override { std::printf("trace %d fades\n", k); }
//   };
//   quillane::ModelState model;
//   quillane::RandomSource rng(42);
//   Faded observer;
//   quillane::LinesLog log;
//   quillane::RunResults results = quillane::RunWatched(model, rng, observer, log);

#include "model/constants.h"
#include "model/evaluation.h"
#include "model/model_parameters.h"
#include "model/model_state.h"
#include "model/random_source.h"
#include "model/recall.h"
#include "run/drawing_calls.h"
#include "run/results_log.h"
#include "run/run_results.h"

namespace quillane {

// The phases of a run, in the order it goes through them.
enum class RunPhase { Begin, Exposure, Forgetting, Evaluation, Recall, End };

// Sees a run as it goes: every drawing call (DrawingCalls; those not overridden draw nothing),
// the model when each phase is done, and the group code each behaviour k (1..n, in order) is
// attributed to in cued recall. An observer only reads: the run's results and log are the same
// whatever it does.
class RunObserver : public IgnoredDrawing {
 public:
  virtual void PhaseDone(RunPhase /*phase*/, const ModelState& /*model*/) {}
  virtual void Attributed(int /*k*/, int /*group*/) {}
};

// One whole experiment on the model with the random source: what a click on "Start" does.
RunResults RunWatched(ModelState& model, RandomSource& rng, RunObserver& observer, ResultsLog& log);

// Reseeds the source and draws new prototypes, a new presentation order and new stimuli, as
// every run begins with.
void NewStimulusSet(ModelState& model, RandomSource& rng);

}  // namespace quillane
