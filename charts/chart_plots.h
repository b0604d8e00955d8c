#pragma once

#include <QSize>
#include <span>
#include <string_view>
#include <vector>

#include "batch/batch_statistics.h"
#include "charts/chart_data.h"
#include "model/model_parameters.h"
#include "sweep/sweep_values.h"

class QCustomPlot;

namespace quillane {

// A batch or a sweep as its charts see it: the swept parameters (none for a batch of one
// design), the design of every point, and the statistics of the points run so far, in point
// order (the last may be still running).
struct ChartSubject {
  const std::vector<Sweep>& sweeps;
  const std::vector<ModelParameters>& points;
  const std::vector<BatchStatistics>& stats;
  // One line under the charts saying what they show (ChartCaption); none when empty.
  std::string_view caption = {};
};

// Lays the charts of the subject out on the plot, replacing whatever it showed:
// - a batch of one design: the distribution of z_A (0, the mean and its 95 % interval marked)
//   beside cued recall (the mean count per category with its 95 % error bar, beside a grey bar
//   of the count presented);
// - a sweep of one parameter: each measure of `maps` against the parameter, with its 95 % band;
// - a sweep of two: a colour map over the grid, with its colour scale, of each measure of `maps`;
// and the caption below them. Fonts and the number of tick labels follow the plot's size, so lay
// the charts out again when it changes. Call plot.replot() to show it on screen.
void DrawCharts(QCustomPlot& plot, const ChartSubject& subject,
                std::span<const SweepMeasure> maps = SweepMeasures);

// The size in pixels of a picture of DrawCharts in a file.
QSize ChartPictureSize(const ChartSubject& subject, std::size_t maps = SweepMeasures.size());

}  // namespace quillane
