/*
 * Draws a batch's charts where the build has them, and otherwise answers with a reason.
 */
#include "cli/plot_file.h"

#include "quillane/config.h"
#if QUILLANE_HAS_CHARTS
#include "charts/chart_file.h"
#endif
#include "charts/chart_format.h"

namespace quillane {

std::string WritePlot(OutputFile& file, const std::string& target, const BatchDesign& design,
                      const std::vector<BatchStatistics>& points) {
#if QUILLANE_HAS_CHARTS
  // ChartFormatOf must recognise `target` by now, because its answer is dereferenced without a
  // test.
  return WriteChartPicture(file, {design.sweeps, design.points, points}, *ChartFormatOf(target));
#else
  (void)file, (void)target, (void)design, (void)points;
  return "--plot needs a quillane-sim built with Qt 6";
#endif
}

}  // namespace quillane
