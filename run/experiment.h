#pragma once

#include <array>
#include <type_traits>

#include "model/encoding.h"
#include "model/evaluation.h"
#include "model/model_state.h"
#include "model/random_source.h"
#include "model/recall.h"
#include "model/stimulus_set.h"
#include "model/trace_loss.h"
#include "run/drawing_calls.h"
#include "run/log_format.h"
#include "run/results_log.h"
#include "run/run_results.h"

namespace quillane {

// Everything the phases of one run share. The drawing and the log are reached through their
// interfaces unless a run names their types: a run with NullDrawing and NullLog then makes no
// virtual calls and formats no log lines.
template <RandomStream R, class Draw = DrawingCalls, class Log = ResultsLog>
struct RunContext {
  ModelState& model;
  R& rng;
  Draw& draw;
  Log& log;
  std::string_view separator = LocaleDecimalSeparator();
};

// Lines given to a NullLog are dropped, so they need not be written.
template <class Log>
inline constexpr bool KeepsLines = !std::is_same_v<Log, NullLog>;

template <RandomStream R, class D, class L>
void BeginExperiment(RunContext<R, D, L>& run) {
  run.rng.Randomize();
  DefaultValues(run.model, run.rng);
  run.draw.StartWorkBox();
  run.draw.EvaluationFrame();
  run.draw.RecallFrame();
  run.log.Add("Experiment Starts");
}

template <RandomStream R, class D, class L>
void Exposure(RunContext<R, D, L>& run) {
  run.log.Add("  Exposure to stimuli");
  WithSizes(run.model.Parameters(), [&](const auto& sizes) {
    for (int k = 1; k <= sizes.StimulusCount(); ++k) {
      run.draw.MarkStimulus(k);
      run.draw.person_erase();
      run.draw.person(k);
      run.draw.AnimateTransfer(k);
      sized::StoreTrace(run.model, k, sizes);
      run.draw.person_s_mem(k);
      run.draw.UnmarkStimulus(k);
    }
  });
}

// Every stored feature is lost with the loss probability (the rarest kind's, for the distinctive
// account); traces that lost more than the threshold are redrawn faded. Returns how many were.
template <RandomStream R, class D, class L>
int Forgetting(RunContext<R, D, L>& run) {
  run.log.Add("  forgetting");
  const ModelParameters& design = run.model.Parameters();
  const TraceLoss loss(design);
  int faded = 0;
  WithSizes(design, [&](const auto& sizes) {
    for (int k = 1; k <= sizes.StimulusCount(); ++k) {
      const Chance& chance = loss.Of(run.model.StimulusCategory[k]);
      if (IsFaded(design, sized::ForgetTrace(run.model, k, chance, run.rng, sizes))) {
        run.draw.person_s_fade(k);
        ++faded;
      }
    }
  });
  return faded;
}

template <RandomStream R, class D, class L>
std::array<double, 2> EvaluationScores(RunContext<R, D, L>& run) {
  std::array<double, 2> z{};
  for (int g = 1; g <= 2; ++g) {
    z[g - 1] = FisherZ(EvaluationCorrelation(run.model, run.model.buffers, g));
    if constexpr (KeepsLines<L>) run.log.Add(ZScoreLine(z[g - 1], run.separator).View());
  }
  return z;
}

template <RandomStream R, class D, class L>
std::array<double, 2> OverallEvaluation(RunContext<R, D, L>& run) {
  run.log.Add("  Overall Evaluation");
  MakeGroupProbes(run.model, run.model.buffers);
  GroupEchoes(run.model, run.model.buffers);
  const auto z = EvaluationScores(run);
  run.draw.DrawEvaluationBars(z[0], z[1]);
  return z;
}

// Told of each behaviour's attribution in cued recall: behaviour k (1..n), in order, and the
// group code it was attributed to. A run that only wants the counts watches nothing.
struct NoAttributionWatch {
  void operator()(int, int) const {}
};

// Decides and counts behaviour 1..n in order, from the rows of the recall echo.
template <RandomStream R, class D, class L, class Watch = NoAttributionWatch>
RecallCounts RecallTally(RunContext<R, D, L>& run, const Watch& watch = Watch{}) {
  RecallCounts counts{};
  const NumberedRows<double>& echo = run.model.buffers.recallEcho;
  const bool mirrored = GroupPatternsMirrored(run.model);
  for (int k = 1; k <= run.model.Parameters().StimulusCount(); ++k) {
    const int group = RecalledGroup(run.model, echo[k], mirrored, run.rng);
    watch(k, group);
    ++counts[group][ValenceCode(run.model.StimulusCategory[k])];
  }
  if constexpr (KeepsLines<L>) run.log.Add(CountsLine(counts).View());
  return counts;
}

template <RandomStream R, class D, class L, class Watch = NoAttributionWatch>
RecallCounts CuedRecall(RunContext<R, D, L>& run, const Watch& watch = Watch{}) {
  run.log.Add("  Cued Recall");
  MakeValenceProbes(run.model, run.model.buffers);
  ValenceEchoes(run.model, run.model.buffers);
  const RecallCounts counts = RecallTally(run, watch);
  run.draw.DrawRecallBars(counts);
  return counts;
}

template <RandomStream R, class D, class L>
void EndOfJob(RunContext<R, D, L>& run) {
  run.log.Add("Normal End of Job");
  run.log.Add("       *");
}

// One whole experiment, the six phases in order: what a click on "Start" does. Draw is
// DrawingCalls or a class derived from it, Log ResultsLog or a class derived from it.
template <RandomStream R, class Draw, class Log>
RunResults RunExperiment(ModelState& model, R& rng, Draw& draw, Log& log) {
  static_assert(std::is_base_of_v<DrawingCalls, Draw> && std::is_base_of_v<ResultsLog, Log>);
  RunContext<R, Draw, Log> run{model, rng, draw, log};
  RunResults results;
  BeginExperiment(run);
  Exposure(run);
  results.faded = Forgetting(run);
  results.z = OverallEvaluation(run);
  results.counts = CuedRecall(run);
  EndOfJob(run);
  return results;
}

}  // namespace quillane
