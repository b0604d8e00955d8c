#pragma once

#include <array>

#include "model/encoding.h"
#include "model/evaluation.h"
#include "model/model_state.h"
#include "model/random_source.h"
#include "model/recall.h"
#include "model/stimulus_set.h"
#include "run/drawing_calls.h"
#include "run/log_format.h"
#include "run/results_log.h"

namespace quillane {

// What a run hands on besides its log: the two z scores (A first), the recall table and the
// number of traces drawn faded.
struct RunResults {
  std::array<double, 2> z{};
  RecallCounts counts{};
  int faded = 0;
};

// Everything the phases of one run share.
template <RandomStream R>
struct RunContext {
  ModelState& model;
  R& rng;
  DrawingCalls& draw;
  ResultsLog& log;
  char separator = LocaleDecimalSeparator();
};

template <RandomStream R>
void BeginExperiment(RunContext<R>& run) {
  run.rng.Randomize();
  DefaultValues(run.model, run.rng);
  run.draw.StartWorkBox();
  run.draw.EvaluationFrame();
  run.draw.RecallFrame();
  run.log.Add("Experiment Starts");
}

template <RandomStream R>
void Exposure(RunContext<R>& run) {
  run.log.Add("  Exposure to stimuli");
  for (int k = 1; k <= StimulusCount; ++k) {
    run.draw.MarkStimulus(k);
    run.draw.person_erase();
    run.draw.person(k);
    run.draw.AnimateTransfer(k);
    StoreTrace(run.model, k);
    run.draw.person_s_mem(k);
    run.draw.UnmarkStimulus(k);
  }
}

// Every stored feature is lost with the loss probability; traces that lost more than the
// threshold are redrawn faded. Returns how many were.
template <RandomStream R>
int Forgetting(RunContext<R>& run) {
  run.log.Add("  forgetting");
  int faded = 0;
  for (int k = 1; k <= StimulusCount; ++k) {
    if (IsFaded(ForgetTrace(run.model, k, run.rng))) {
      run.draw.person_s_fade(k);
      ++faded;
    }
  }
  return faded;
}

template <RandomStream R>
std::array<double, 2> EvaluationScores(RunContext<R>& run, const EvaluationEcho& echo) {
  std::array<double, 2> z{};
  for (int g = 1; g <= 2; ++g) {
    z[g - 1] = FisherZ(EvaluationCorrelation(run.model, echo, g));
    run.log.Add(ZScoreLine(z[g - 1], run.separator).View());
  }
  return z;
}

template <RandomStream R>
std::array<double, 2> OverallEvaluation(RunContext<R>& run) {
  run.log.Add("  Overall Evaluation");
  GroupProbes probes;
  MakeGroupProbes(run.model, probes);
  EvaluationEcho echo;
  GroupEchoes(run.model, probes, echo);
  const auto z = EvaluationScores(run, echo);
  run.draw.DrawEvaluationBars(z[0], z[1]);
  return z;
}

template <RandomStream R>
RecallCounts RecallTally(RunContext<R>& run, const RecallEcho& echo) {
  RecallCounts counts{};
  for (int k = 1; k <= StimulusCount; ++k) {
    const int group = RecalledGroup(run.model, echo[k], run.rng);
    ++counts[group][ValenceCode(run.model.StimulusCategory[k])];
  }
  run.log.Add(CountsLine(counts).View());
  return counts;
}

template <RandomStream R>
RecallCounts CuedRecall(RunContext<R>& run) {
  run.log.Add("  Cued Recall");
  ValenceProbes probes;
  MakeValenceProbes(run.model, probes);
  RecallEcho echo;
  ValenceEchoes(run.model, probes, echo);
  const RecallCounts counts = RecallTally(run, echo);
  run.draw.DrawRecallBars(counts);
  return counts;
}

template <RandomStream R>
void EndOfJob(RunContext<R>& run) {
  run.log.Add("Normal End of Job");
  run.log.Add("       *");
}

// One whole experiment, the six phases in order: what a click on "Start" does.
template <RandomStream R>
RunResults RunExperiment(ModelState& model, R& rng, DrawingCalls& draw, ResultsLog& log) {
  RunContext<R> run{model, rng, draw, log};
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
