/*
 * Turns the statistics of runs into the numbers that charts show, keeping no state between calls.
 * MeasureOf summarises one point and picks a measure from it; SweepLineOf and ColourMapOf call it
 * point by point and pass over those where it gives nothing. ColourScaleOf works on a finished
 * ColourMap, as it needs the saturated flags beside the values. Statistics and points are matched
 * by index, so both must be in the same order.
 */
#include "charts/chart_data.h"

#include <algorithm>
#include <cmath>

#include "model/constants.h"

namespace quillane {
namespace {

// The summary of a point, or nothing before its first run.
std::optional<BatchSummary> SummaryOf(const BatchStatistics& stats, const ModelParameters& design) {
  if (stats.Runs() == 0) return std::nullopt;
  return Summarise(stats, design);
}

// The share of the undesirable behaviours given to B: the mean count of B undesirable over the
// number presented, its sd and interval scaled alike.
std::optional<Estimate> UndesirableToBOf(const BatchSummary& s) {
  if (!s.undesirableToB) return std::nullopt;
  // Comes after the check above, since a design without undesirable behaviours would make this
  // divisor 0. With 12 presented, a count interval of 3 to 6 becomes a share of 0.25 to 0.5.
  const double undesirable = s.presented[1] + s.presented[BUndesirableCell];
  const Estimate& count = s.recall[BUndesirableCell];
  Estimate share{*s.undesirableToB, std::nullopt, std::nullopt};
  if (count.sd) share.sd = *count.sd / undesirable;
  if (count.interval)
    share.interval =
        Interval{count.interval->low / undesirable, count.interval->high / undesirable};
  return share;
}

// Mean z_A held by the clamp: half the point's runs or more sit there.
bool Saturated(SweepMeasure measure, const BatchStatistics& stats) {
  // Doubling the clamped runs avoids rounding a half: of 5 runs, 3 clamped saturate the point and
  // 2 do not. Without runs this would be true as well, so callers ask only once MeasureOf has
  // given a value.
  return measure == SweepMeasure::MeanZA && 2 * ClampedRuns(stats.zAHistogram) >= stats.Runs();
}

}  // namespace

ZDistribution ZDistributionOf(const BatchStatistics& stats) {
  ZDistribution d;
  d.runs = stats.Runs();
  if (d.runs == 0) return d;
  d.zA = Summarise(stats, ModelParameters{}).zA;
  const auto& counts = stats.zAHistogram.counts;
  const auto first = std::ranges::find_if(counts, [](std::uint64_t c) { return c != 0; });
  // base() of the reverse iterator lies one past the bin found, which makes it the loop's end.
  // Counts 0 3 0 2 0 give bars for bins 1 to 3. The return above keeps out a batch without runs,
  // where the loop would start behind its end.
  const auto last =
      std::find_if(counts.rbegin(), counts.rend(), [](std::uint64_t c) { return c != 0; }).base();
  for (auto bin = first; bin != last; ++bin) {
    const int index = static_cast<int>(bin - counts.begin());
    d.bars.push_back(
        {ZHistogram::BinLow(index), *bin, static_cast<double>(*bin) / static_cast<double>(d.runs)});
  }
  return d;
}

std::array<RecallBar, 4> RecallBarsOf(const BatchStatistics& stats, const ModelParameters& design) {
  const std::optional<BatchSummary> summary = SummaryOf(stats, design);
  std::array<RecallBar, 4> bars;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const auto [group, valence] = RecallCells[i];
    // The presented count comes from the design alone, so the bar is complete but for its recall
    // before the first run.
    bars[i] = {group, valence, PresentedCount(design, group, valence), std::nullopt};
    if (summary) bars[i].recalled = summary->recall[i];
  }
  return bars;
}

std::string_view MeasureName(SweepMeasure measure) {
  switch (measure) {
    case SweepMeasure::MeanZA:
      return "mean z_A";
    case SweepMeasure::UndesirableToB:
      return "share of undesirable to B";
    case SweepMeasure::MeanPhi:
      return "mean phi";
    case SweepMeasure::UndesirableToBBias:
      return "share to B minus presented";
    case SweepMeasure::PhiBias:
      return "phi minus presented phi";
  }
  return {};
}

bool SignedMeasure(SweepMeasure measure) {
  return measure != SweepMeasure::UndesirableToB;
}

std::optional<Estimate> MeasureOf(SweepMeasure measure, const BatchStatistics& stats,
                                  const ModelParameters& design) {
  const std::optional<BatchSummary> s = SummaryOf(stats, design);
  if (!s) return std::nullopt;
  switch (measure) {
    case SweepMeasure::MeanZA:
      return s->zA;
    case SweepMeasure::UndesirableToB:
      return UndesirableToBOf(*s);
    case SweepMeasure::MeanPhi:
      return s->phi;
    case SweepMeasure::UndesirableToBBias: {
      const auto share = UndesirableToBOf(*s);
      if (!share) return std::nullopt;
      // Relies on the check above: a summary that has the share to B is taken to have its
      // presented share and bias too.
      const double presented = *s->presentedUndesirableToB;
      Estimate bias = *share;
      bias.mean = *s->undesirableToBBias;
      // Subtracting a constant shifts the interval and leaves the sd as it is: 0.4 to 0.6 with
      // 0.25 presented becomes 0.15 to 0.35.
      if (bias.interval)
        bias.interval =
            Interval{share->interval->low - presented, share->interval->high - presented};
      return bias;
    }
    case SweepMeasure::PhiBias:
      return s->phiBias;
  }
  return std::nullopt;
}

double AxisPlace(const Sweep& sweep, const ModelParameters& point) {
  const double value = sweep.parameter->get(point);
  if (sweep.parameter->kind != ValueKind::Account) return value;
  // The match is exact, so the point must hold the very value of the sweep; one not found gets the
  // place after the last.
  return static_cast<double>(std::ranges::find(sweep.values, value) - sweep.values.begin());
}

std::vector<SweepPoint> SweepLineOf(SweepMeasure measure, const Sweep& sweep,
                                    const std::vector<ModelParameters>& points,
                                    const std::vector<BatchStatistics>& stats) {
  std::vector<SweepPoint> line;
  for (std::size_t p = 0; p < stats.size() && p < points.size(); ++p)
    if (const auto y = MeasureOf(measure, stats[p], points[p]))
      line.push_back({AxisPlace(sweep, points[p]), *y, Saturated(measure, stats[p])});
  return line;
}

ColourMap ColourMapOf(SweepMeasure measure, const std::vector<Sweep>& sweeps,
                      const std::vector<ModelParameters>& points,
                      const std::vector<BatchStatistics>& stats) {
  ColourMap map;
  map.columns = sweeps.at(0).values.size();
  map.rows = sweeps.at(1).values.size();
  // Sized for the whole sweep at once, so that points still to be run are empty cells and the map
  // keeps its shape as results come in.
  map.cells.resize(map.columns * map.rows);
  map.saturated.resize(map.cells.size());
  for (std::size_t p = 0; p < stats.size() && p < map.cells.size(); ++p) {
    const auto value = MeasureOf(measure, stats[p], points[p]);
    if (!value) continue;
    map.cells[p] = value->mean;
    map.saturated[p] = Saturated(measure, stats[p]);
    // This range takes in saturated cells, unlike the limits ColourScaleOf works out.
    if (!map.range)
      map.range = {value->mean, value->mean};
    else
      map.range = {std::min((*map.range)[0], value->mean), std::max((*map.range)[1], value->mean)};
  }
  return map;
}

ColourScale ColourScaleOf(SweepMeasure measure, const ColourMap& map) {
  const auto limits = [&map](bool skipSaturated) {
    std::optional<std::array<double, 2>> range;
    for (std::size_t p = 0; p < map.cells.size(); ++p) {
      if (!map.cells[p] || (skipSaturated && map.saturated[p])) continue;
      const double v = *map.cells[p];
      range =
          range ? std::array{std::min((*range)[0], v), std::max((*range)[1], v)} : std::array{v, v};
    }
    return range;
  };
  // The second pass counts only when no unsaturated cell is defined; without any defined cell the
  // range stays empty.
  const auto range = limits(true) ? limits(true) : limits(false);
  ColourScale scale;
  scale.diverging = SignedMeasure(measure);
  if (scale.diverging) {
    // Cells from -0.3 to 1.2 give a scale of -1.2 to 1.2. If all are 0 or none is defined, it is
    // -1 to 1, so that it never has zero width.
    const double reach = range ? std::max(std::fabs((*range)[0]), std::fabs((*range)[1])) : 0;
    scale.high = reach > 0 ? reach : 1;
    scale.low = -scale.high;
  } else if (range) {
    scale.low = (*range)[0];
    scale.high = (*range)[1];
    // A single value has no width to spread colours over: 0.4 alone gives -0.1 to 0.9, with the
    // cell in the middle.
    if (scale.low == scale.high) {
      scale.low -= 0.5;
      scale.high += 0.5;
    }
  }
  return scale;
}

int BeyondScale(const ColourScale& scale, double cell) {
  // A cell equal to a limit is within the scale.
  return cell > scale.high ? 1 : cell < scale.low ? -1 : 0;
}

}  // namespace quillane
