#pragma once

#include <QSize>
#include <string>

#include "base/result.h"
#include "charts/calibration_chart_data.h"
#include "charts/chart_format.h"

class QCustomPlot;

namespace quillane {

// Lays out the charts of a calibration: per free parameter the histogram of the truths' ranks in
// their posteriors, with the band a uniform histogram's bins fall in 95 % of the time and the
// count each expects; then the coverage of every parameter at each level against the level,
// with its 95 % interval; the caption below them. Returns the size a picture takes.
QSize DrawCalibrationCharts(QCustomPlot& plot, const CalibrationChartData& data);

// The size in pixels of a picture of DrawCalibrationCharts.
QSize CalibrationChartPictureSize(const CalibrationChartData& data);

// The picture of the calibration's charts in the format, or the failure to encode it.
Result<std::string> CalibrationChartPicture(const CalibrationChartData& data, ChartFormat format);

}  // namespace quillane
