/*
 * Plays one whole experiment and keeps what the lecture needs to show any step of it later.
 * RecordRun calls the stages of the model in their fixed order and copies out results between
 * them, because the stages work on one shared ModelState. Which traces faded arrives through a
 * drawing callback, the recalled groups through another callback, and the log at the end.
 */
#include "lecture/recorded_run.h"

#include <algorithm>

#include "model/evaluation.h"
#include "model/model_state.h"
#include "model/random_source.h"
#include "run/experiment.h"

namespace quillane::lecture {
namespace {

// Keeps which traces the run draws faded; everything else a run draws the view draws itself.
class FadeRecording final : public IgnoredDrawing {
 public:
  explicit FadeRecording(std::vector<bool>& faded) : faded_(faded) {}
  void person_s_fade(int k) override { faded_[static_cast<std::size_t>(k)] = true; }

 private:
  std::vector<bool>& faded_;
};

std::vector<Features> Rows(const FeatureRows& rows, int count) {
  // One row more than there are behaviours: row 0 stays empty, so behaviour k is found at index k.
  std::vector<Features> copy(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k)
    copy[static_cast<std::size_t>(k)].assign(rows[k].begin(), rows[k].end());
  return copy;
}

}  // namespace

int RecordedRun::LostFeatures(int k) const {
  const Features& before = stimulus[static_cast<std::size_t>(k)];
  const Features& after = trace[static_cast<std::size_t>(k)];
  int lost = 0;
  // Counts features that were set and are now 0; one that was 0 from the start is not a loss. From
  // 1, -1, 0, 1 to 1, 0, 0, 0 two are lost.
  for (std::size_t f = 1; f < before.size(); ++f) lost += before[f] != 0 && after[f] == 0;
  return lost;
}

RecordedRun RecordRun(std::uint64_t seed) {
  RecordedRun rec;
  rec.seed = seed;
  ModelState model;
  rec.design = model.Parameters();
  const int n = rec.design.StimulusCount();
  // Must be sized before the stages run, as FadeRecording writes into it by index.
  rec.faded.assign(static_cast<std::size_t>(n) + 1, false);
  rec.recalledGroup.assign(static_cast<std::size_t>(n) + 1, 0);

  RandomSource rng(seed);
  FadeRecording drawing(rec.faded);
  LinesLog log;
  RunContext<RandomSource> run{model, rng, drawing, log};
  BeginExperiment(run);
  Exposure(run);
  rec.category = model.StimulusCategory;
  // Taken before Forgetting, which alters Memory in place; the same table copied afterwards is the
  // trace.
  rec.stimulus = Rows(model.Memory, n);
  rec.fadedCount = Forgetting(run);
  rec.trace = Rows(model.Memory, n);
  rec.z = OverallEvaluation(run);
  const ModelParameters& d = rec.design;
  for (int g = 1; g <= 2; ++g) {
    const auto probe = model.buffers.groupProbes[g];
    rec.groupProbe[static_cast<std::size_t>(g)].assign(probe.begin(), probe.end());
    const auto echo = model.buffers.evaluationEcho[g];
    rec.evaluationEcho[static_cast<std::size_t>(g)].assign(echo.begin(),
                                                           echo.begin() + d.valence_features);
    rec.evaluationR[static_cast<std::size_t>(g)] = EvaluationCorrelation(model, model.buffers, g);
  }
  const auto pattern = model.ValencePattern[Desirable];
  // One element beyond valence_features, so that index 0 is kept and the features retain their
  // numbers.
  rec.desirablePattern.assign(pattern.begin(), pattern.begin() + d.valence_features + 1);
  rec.counts = CuedRecall(
      run, [&rec](int k, int group) { rec.recalledGroup[static_cast<std::size_t>(k)] = group; });
  EndOfJob(run);
  // Moved out only after the last stage, when nothing writes to the log any more.
  rec.log = std::move(log.lines);
  return rec;
}

}  // namespace quillane::lecture
