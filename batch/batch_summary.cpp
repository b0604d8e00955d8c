/*
 * Turns the gathered statistics of one design into the figures for reports, setting recalled
 * values beside presented ones.
 */
#include "batch/batch_summary.h"

namespace quillane {
namespace {

template <class Sum>
Estimate EstimateOf(const Moments<Sum>& m) {
  Estimate e{m.Mean(), std::nullopt, std::nullopt};
  // The sample sd divides by count - 1, which is zero for a single run.
  if (m.count >= 2) {
    e.sd = m.SampleSd();
    e.interval = m.ConfidenceInterval95();
  }
  return e;
}

double Share(std::uint64_t part, std::uint64_t whole) {
  return static_cast<double>(part) / static_cast<double>(whole);
}

Estimate Shifted(Estimate e, double by) {
  e.mean -= by;
  if (e.interval) e.interval = Interval{e.interval->low - by, e.interval->high - by};
  return e;
}

}  // namespace

BatchSummary Summarise(const BatchStatistics& stats, const ModelParameters& design) {
  BatchSummary s;
  s.runs = stats.Runs();
  s.zA = EstimateOf(stats.zA);
  s.zAPositive = Share(stats.zAPositive, s.runs);
  s.zAZero = Share(stats.zAZero, s.runs);
  s.zANegative = Share(stats.zANegative, s.runs);
  s.zAClamped = Share(ClampedRuns(stats.zAHistogram), s.runs);
  for (std::size_t i = 0; i < RecallCells.size(); ++i) {
    s.recall[i] = EstimateOf(stats.recall[i]);
    s.presented[i] = PresentedCount(design, RecallCells[i][0], RecallCells[i][1]);
  }
  s.undesirableToB = UndesirableToB(stats, design);
  s.presentedUndesirableToB = PresentedUndesirableToB(design);
  s.phi = EstimateOf(stats.phi);
  s.presentedPhi = Phi(PresentedTable(design));
  // Both shares are empty under the same condition, a design without undesirable behaviours, so
  // testing one covers both.
  if (s.undesirableToB) s.undesirableToBBias = *s.undesirableToB - *s.presentedUndesirableToB;
  s.phiBias = Shifted(s.phi, s.presentedPhi);
  s.faded = EstimateOf(stats.faded);
  s.stimuli = design.StimulusCount();
  return s;
}

}  // namespace quillane
