#pragma once

#include <QSize>
#include <string>

#include "base/result.h"
#include "charts/chart_format.h"
#include "fit/abc_smc.h"

class QCustomPlot;

namespace quillane {

// One line saying what a fit's charts show, e.g. "Quillane fit of data.csv: 40 participants,
// seed 1, 1000 particles; free loss 0 to 1, exponent 1 to 9; 7 generations, 67316 data sets
// simulated".
std::string FitChartCaption(const fit::FitRequest& request, const fit::FitResult& result);

// Lays out the charts of a fit: per free parameter its marginal posterior over the prior's range
// with the 95 % credible interval marked, the joint posterior when two parameters are free, and
// the predictive check (each observed statistic against its 95 % interval), left out when the
// result has none yet (a generation of a fit that goes on); FitChartCaption below them. Returns
// the size a picture takes.
QSize DrawFitCharts(QCustomPlot& plot, const fit::FitRequest& request,
                    const fit::FitResult& result);

// The size in pixels of a picture of DrawFitCharts in a file.
QSize FitChartPictureSize(const fit::FitRequest& request, const fit::FitResult& result);

// The picture of the fit's charts in the format, or the failure to encode it.
Result<std::string> FitChartPicture(const fit::FitRequest& request, const fit::FitResult& result,
                                    ChartFormat format);

}  // namespace quillane
