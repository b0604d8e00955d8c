#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "batch/batch_statistics.h"
#include "batch/batch_summary.h"
#include "model/model_parameters.h"
#include "sweep/sweep_values.h"

// What the charts of a batch or a sweep show, worked out from the statistics of its points alone:
// the statistics of a batch and the merged statistics of its parts give the same charts. Nothing
// here draws.
namespace quillane {

// The distribution of z of group A: the bins of the batch's histogram from the first that holds a
// run to the last (the empty bins between included), with the mean and its 95 % interval.
struct HistogramBar {
  double low = 0;  // the least z of the bin; the bin is ZHistogram::BinsPerUnit-th of a unit wide
  std::uint64_t runs = 0;
  double share = 0;  // of the batch's runs
};
struct ZDistribution {
  std::uint64_t runs = 0;
  std::vector<HistogramBar> bars;
  std::optional<Estimate> zA;  // nothing before the first run
};
ZDistribution ZDistributionOf(const BatchStatistics& stats);
inline constexpr double HistogramBinWidth = 1.0 / ZHistogram::BinsPerUnit;

// Cued recall: per cell (in the order of RecallCells) the presented count and the mean count
// recalled, with its 95 % interval.
struct RecallBar {
  int group = 0;
  int valence = 0;
  int presented = 0;
  std::optional<Estimate> recalled;  // nothing before the first run
};
std::array<RecallBar, 4> RecallBarsOf(const BatchStatistics& stats, const ModelParameters& design);

// What a sweep's chart shows of each point.
enum class SweepMeasure { MeanZA, UndesirableToB, MeanPhi, UndesirableToBBias, PhiBias };
// The measures a sweep's picture shows (as --plot draws it).
inline constexpr std::array<SweepMeasure, 3> SweepMeasures = {
    SweepMeasure::MeanZA, SweepMeasure::UndesirableToB, SweepMeasure::MeanPhi};
// Every measure a chart can show: those of the picture, then the biases.
inline constexpr std::array<SweepMeasure, 5> AllSweepMeasures = {
    SweepMeasure::MeanZA, SweepMeasure::UndesirableToB, SweepMeasure::MeanPhi,
    SweepMeasure::UndesirableToBBias, SweepMeasure::PhiBias};
// "mean z_A", "share of undesirable to B", "mean phi", "share to B minus presented",
// "phi minus presented phi".
std::string_view MeasureName(SweepMeasure measure);
// Measures whose sign means something (0 is no effect): all but the share given to B.
bool SignedMeasure(SweepMeasure measure);
// The measure of one point with its 95 % interval: the mean z of group A, the share of the
// undesirable behaviours attributed to B, the mean phi of the recalled table, and the share and
// phi minus their presented values. Nothing before the point's first run, or for the share of a
// design that presents no undesirable behaviour.
std::optional<Estimate> MeasureOf(SweepMeasure measure, const BatchStatistics& stats,
                                  const ModelParameters& design);

// Where a point lies on a sweep's axis: the swept parameter's value, or for the account, whose
// values are names, the place of the point's account among the sweep's values (0, 1, ...).
double AxisPlace(const Sweep& sweep, const ModelParameters& point);

// A sweep of one parameter: the measure against the parameter's value, point by point, leaving
// out the points where it is not defined. `stats` holds the points run so far, in point order.
struct SweepPoint {
  double x = 0;
  Estimate y;
  bool saturated = false;  // as a colour map's cell (ColourMap::saturated)
};
std::vector<SweepPoint> SweepLineOf(SweepMeasure measure, const Sweep& sweep,
                                    const std::vector<ModelParameters>& points,
                                    const std::vector<BatchStatistics>& stats);

// A sweep of two parameters: the mean of the measure in a cell per point, the first sweep's values
// in columns and the second's in rows, so point p is column p / rows, row p % rows.
struct ColourMap {
  std::size_t columns = 0;
  std::size_t rows = 0;
  std::vector<std::optional<double>> cells;  // by point; nothing where not run or not defined
  // By point: the cell's mean z_A is held by the clamp, half its runs or more sitting there
  // (ClampZ), so its value says nothing of the model. Only mean z_A cells are.
  std::vector<bool> saturated;
  // The least and the greatest defined cell; nothing when no cell is.
  std::optional<std::array<double, 2>> range;
};
ColourMap ColourMapOf(SweepMeasure measure, const std::vector<Sweep>& sweeps,
                      const std::vector<ModelParameters>& points,
                      const std::vector<BatchStatistics>& stats);

// The limits of a colour map's scale. They come from the cells that are not saturated (from all
// when every defined cell is), so that a few cells at the clamp cannot flatten the others; cells
// beyond the limits are drawn in the end colours and marked. A signed measure's scale is centred
// on 0 (low = -high), so that 0 has the middle colour.
struct ColourScale {
  double low = 0;
  double high = 1;
  bool diverging = false;
};
ColourScale ColourScaleOf(SweepMeasure measure, const ColourMap& map);
// Where a cell lies against the scale: -1 below its low end, 1 above its high end, 0 within.
int BeyondScale(const ColourScale& scale, double cell);

}  // namespace quillane
