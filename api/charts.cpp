#include "quillane/charts.h"

#include <string>

#include "charts/chart_format.h"
#if QUILLANE_HAS_CHARTS
#include "charts/chart_file.h"
#endif

namespace quillane {

Result<> CheckChartFile(std::string_view name) {
  if (!QUILLANE_HAS_CHARTS)
    return UsageError("--plot needs a quillane-sim built with Qt 6, which this one is not");
  if (!ChartFormatOf(name))
    return UsageError("--plot takes a file name ending in .png, .svg or .pdf, not '" +
                      std::string(name) + "'");
  return {};
}

Result<> WriteCharts(OutputFile& file, std::string_view name, const BatchDesign& design,
                     const std::vector<BatchStatistics>& points,
                     std::span<const SweepMeasure> maps) {
  if (auto usable = CheckChartFile(name); !usable) return usable;
#if QUILLANE_HAS_CHARTS
  return WriteChartFile(file, {design.sweeps, design.points, points}, *ChartFormatOf(name), maps);
#else
  (void)file, (void)design, (void)points, (void)maps;
  return {};
#endif
}

}  // namespace quillane
