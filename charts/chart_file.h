#pragma once

#include <span>
#include <string>

#include "base/result.h"
#include "charts/chart_data.h"
#include "charts/chart_format.h"
#include "charts/chart_plots.h"
#include "output/output_file.h"

namespace quillane {

// The picture of the subject's charts (DrawCharts) in the format, in memory, or the failure to
// encode it. Needs no display: without a Qt application, one is made for the while on Qt's
// offscreen platform.
Result<std::string> ChartPicture(const ChartSubject& subject, ChartFormat format,
                                 std::span<const SweepMeasure> maps = SweepMeasures);

// Writes a picture made beforehand into the file (opened, not yet written); a picture that could
// not be made drops the file, and the failure names it.
Result<> WritePicture(OutputFile& file, const Result<std::string>& picture);

// Writes the picture of a batch or a sweep into the file (opened, not yet written), which the
// caller puts in place. A failure names the file.
Result<> WriteChartPicture(OutputFile& file, const ChartSubject& subject, ChartFormat format,
                           std::span<const SweepMeasure> maps = SweepMeasures);

// Writes the picture of a batch or a sweep, made from the statistics of its points, to the file
// (opened, not yet written) and puts it in place. A failure names the file; then nothing is left
// under its name.
Result<> WriteChartFile(OutputFile& file, const ChartSubject& subject, ChartFormat format,
                        std::span<const SweepMeasure> maps = SweepMeasures);

}  // namespace quillane
