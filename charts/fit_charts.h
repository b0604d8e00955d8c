#pragma once

#include <QSize>
#include <string>

#include "base/result.h"
#include "charts/chart_format.h"
#include "fit/abc_smc.h"

class QCustomPlot;

namespace quillane {

// Lays out the charts of a fit: per free parameter its marginal posterior over the prior's range
// with the 95 % credible interval marked, the joint posterior when two parameters are free, and
// the predictive check (each observed statistic against its 95 % interval), left out when the
// result has none yet (a generation of a fit that goes on). Returns the size a picture takes.
QSize DrawFitCharts(QCustomPlot& plot, const fit::FitRequest& request,
                    const fit::FitResult& result);

// The picture of the fit's charts in the format, or the failure to encode it.
Result<std::string> FitChartPicture(const fit::FitRequest& request, const fit::FitResult& result,
                                    ChartFormat format);

}  // namespace quillane
