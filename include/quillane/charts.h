#pragma once

// The charts of a batch or a sweep in a picture file, as --plot draws them: a batch draws the
// distribution of z_A beside cued recall, a sweep each measure against its parameters. The
// format comes from the file's name: .png, .svg or .pdf. Builds without Qt 6 draw none
// (QUILLANE_HAS_CHARTS is 0) and CheckChartFile says so.
//
//   if (auto ok = quillane::CheckChartFile("sweep.svg"); ok)
//     auto drawn = quillane::WriteCharts(file, "sweep.svg", result->design, result->points);

#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "batch/batch_statistics.h"
#include "charts/calibration_chart_data.h"
#include "charts/chart_caption.h"
#include "charts/chart_data.h"
#include "charts/chart_format.h"
#include "charts/chart_slice.h"
#include "fit/abc_smc.h"
#include "fit/model_choice.h"
#include "quillane/config.h"
#include "quillane/output.h"
#include "sweep/batch_design.h"
#if QUILLANE_HAS_CHARTS
#include "charts/calibration_charts.h"  // DrawCalibrationCharts: a calibration's charts
#include "charts/chart_file.h"          // the charts of a window as a picture file
#include "charts/chart_plots.h"         // DrawCharts: the same charts on a QCustomPlot of a window
#include "charts/fit_charts.h"          // DrawFitCharts: a fit's charts on a QCustomPlot
#endif

namespace quillane {

// A usage error when charts cannot be drawn to a file of that name: about the field "plot", which
// it names as `shown` (the front end's spelling of it).
Result<> CheckChartFile(std::string_view name, std::string_view shown = "plot");

// Draws the charts of every point into `file` (opened on `name`) and puts it in place; a sweep
// draws each of `maps`; a sweep of more than two dimensions draws the slice `slice` names
// (SliceOf), by default the first value of every dimension after the second. The picture carries
// ChartCaption(design) below the charts and in the file's metadata (PNG text, SVG description,
// PDF title).
Result<> WriteCharts(OutputFile& file, std::string_view name, const BatchDesign& design,
                     const std::vector<BatchStatistics>& points,
                     std::span<const SweepMeasure> maps = SweepMeasures,
                     const std::vector<SliceValue>& slice = {});

// As WriteCharts, but leaves the file to be put in place with the other files of a command, in an
// OutputSet.
Result<> WriteChartsPicture(OutputFile& file, std::string_view name, const BatchDesign& design,
                            const std::vector<BatchStatistics>& points,
                            std::span<const SweepMeasure> maps = SweepMeasures,
                            const std::vector<SliceValue>& slice = {});

// The charts of a fit (each free parameter's marginal posterior, the joint posterior of two,
// the predictive check) into `file`, opened on `name`, left to be put in place with the other
// files of the command.
Result<> WriteFitCharts(OutputFile& file, std::string_view name, const fit::FitRequest& request,
                        const fit::FitResult& result);

// The charts of a calibration (CalibrationChartDataOf: each free parameter's rank histogram,
// the coverage at each level) into `file`, opened on `name`, left to be put in place.
Result<> WriteCalibrationCharts(OutputFile& file, std::string_view name,
                                const fit::CalibrationRequest& request,
                                const fit::CalibrationResult& result);

// The charts of a comparison: those of a fit of its most probable account, drawn from that
// account's particles, the caption naming the account and its probability.
Result<> WriteCompareCharts(OutputFile& file, std::string_view name,
                            const fit::CompareRequest& request, const fit::CompareResult& result);

}  // namespace quillane
