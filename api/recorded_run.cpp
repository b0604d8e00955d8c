/*
 * Runs one simulation from a seed and keeps copies of its state as three of its phases end, along
 * with its results and log. RunWatched reports to a Recording, which writes straight into the
 * RecordedRun being built. Memory is copied twice, after exposure and after forgetting, and
 * LostFeatures compares the two copies. Behaviours and groups are numbered from 1, so the vectors
 * have an extra slot 0.
 */
#include "quillane/recorded_run.h"

#include <algorithm>

namespace quillane {
namespace {

std::vector<Features> Rows(const FeatureRows& rows, int count) {
  // With a count of 3 this makes 4 vectors and fills those at 1 to 3; the one at 0 stays empty.
  std::vector<Features> copy(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k)
    copy[static_cast<std::size_t>(k)].assign(rows[k].begin(), rows[k].end());
  return copy;
}

// Keeps what the view shows of a run: the model after exposure, forgetting and evaluation, the
// traces the run draws faded and the group each behaviour is attributed to; everything else a
// run draws the view draws itself.
class Recording final : public RunObserver {
 public:
  explicit Recording(RecordedRun& rec) : rec_(rec) {}

  void person_s_fade(int k) override { rec_.faded[static_cast<std::size_t>(k)] = true; }
  void Attributed(int k, int group) override {
    rec_.recalledGroup[static_cast<std::size_t>(k)] = group;
  }
  void PhaseDone(RunPhase phase, const ModelState& model) override {
    const int n = rec_.Behaviours();
    if (phase == RunPhase::Exposure) {
      rec_.category = model.StimulusCategory;
      rec_.stimulus = Rows(model.Memory, n);
    } else if (phase == RunPhase::Forgetting) {
      rec_.trace = Rows(model.Memory, n);
    } else if (phase == RunPhase::Evaluation) {
      KeepEvaluation(model);
    }
  }

 private:
  void KeepEvaluation(const ModelState& model) {
    const ModelParameters& d = rec_.design;
    for (int g = 1; g <= 2; ++g) {
      const auto probe = model.buffers.groupProbes[g];
      rec_.groupProbe[static_cast<std::size_t>(g)].assign(probe.begin(), probe.end());
      const auto echo = model.buffers.evaluationEcho[g];
      rec_.evaluationEcho[static_cast<std::size_t>(g)].assign(echo.begin(),
                                                              echo.begin() + d.valence_features);
      rec_.evaluationR[static_cast<std::size_t>(g)] =
          EvaluationCorrelation(model, model.buffers, g);
    }
    const auto pattern = model.ValencePattern[Desirable];
    rec_.desirablePattern.assign(pattern.begin(), pattern.begin() + d.valence_features + 1);
  }

  RecordedRun& rec_;
};

}  // namespace

int RecordedRun::LostFeatures(int k) const {
  const Features& before = stimulus[static_cast<std::size_t>(k)];
  const Features& after = trace[static_cast<std::size_t>(k)];
  int lost = 0;
  // Slot 0 is left out. Before {0, 1, 1, 0} and after {0, 0, 1, 0} give 1, since a feature that
  // was zero already is not lost.
  for (std::size_t f = 1; f < before.size(); ++f) lost += before[f] != 0 && after[f] == 0;
  return lost;
}

RecordedRun RecordRun(std::uint64_t seed) {
  RecordedRun rec;
  rec.seed = seed;
  ModelState model;
  // The design and the sizes must be in place before RunWatched: Recording reads the design and
  // writes to faded and recalledGroup by index, which does not make them grow.
  rec.design = model.Parameters();
  const int n = rec.design.StimulusCount();
  rec.faded.assign(static_cast<std::size_t>(n) + 1, false);
  rec.recalledGroup.assign(static_cast<std::size_t>(n) + 1, 0);

  RandomSource rng(seed);
  Recording recording(rec);
  LinesLog log;
  const RunResults results = RunWatched(model, rng, recording, log);
  rec.fadedCount = results.faded;
  rec.z = results.z;
  rec.counts = results.counts;
  rec.log = std::move(log.lines);
  return rec;
}

}  // namespace quillane
