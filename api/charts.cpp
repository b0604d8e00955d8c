/*
 * Checks whether a chart file can be made and draws the charts of a batch, a fit, a calibration or
 * a comparison of accounts into an open output file. The writers pass through CheckChartFile
 * before drawing, which is why they may dereference ChartFormatOf without a test. In a build
 * without charts that check refuses every name, so the code after it is not reached.
 * WriteCompareCharts borrows the fit charts by presenting its most probable account as a fit.
 */
#include "quillane/charts.h"

#include <cstdio>
#include <string>

#include "base/shown_text.h"
#include "charts/chart_caption.h"
#include "charts/chart_format.h"
#if QUILLANE_HAS_CHARTS
#include "charts/calibration_charts.h"
#include "charts/chart_file.h"
#include "charts/fit_charts.h"
#endif

namespace quillane {

// The build is tested before the name, so a build without charts gives the same reason whatever
// the ending. `shown` is what the messages call the option.
Result<> CheckChartFile(std::string_view name, std::string_view shown) {
  if (!QUILLANE_HAS_CHARTS)
    return FieldError("plot", std::string(shown) +
                                  " needs a quillane-sim built with Qt 6, which this one is not");
  if (!ChartFormatOf(name))
    return FieldError("plot", std::string(shown) +
                                  " takes a file name ending in .png, .svg or .pdf, not '" +
                                  ShownPath(name) + "'");
  return {};
}

Result<> WriteChartsPicture(OutputFile& file, std::string_view name, const BatchDesign& design,
                            const std::vector<BatchStatistics>& points,
                            std::span<const SweepMeasure> maps,
                            const std::vector<SliceValue>& slice) {
  if (auto usable = CheckChartFile(name); !usable) return usable;
  // The slice picks what is drawn from the swept points; a slice that does not suit the sweeps
  // ends here, before the file is written to.
  const Result<ChartSlice> drawn = SliceOf(design.sweeps, design.points, points, slice);
  if (!drawn) return std::unexpected(drawn.error());
#if QUILLANE_HAS_CHARTS
  const std::string caption = ChartCaption(design);
  return WriteChartPicture(file, {drawn->sweeps, drawn->points, drawn->stats, caption},
                           *ChartFormatOf(name), maps);
#else
  (void)file, (void)maps;
  return {};
#endif
}

Result<> WriteFitCharts(OutputFile& file, std::string_view name, const fit::FitRequest& request,
                        const fit::FitResult& result) {
  if (auto usable = CheckChartFile(name); !usable) return usable;
#if QUILLANE_HAS_CHARTS
  return WritePicture(file, FitChartPicture(request, result, *ChartFormatOf(name)));
#else
  (void)file, (void)request, (void)result;
#endif
  return {};
}

Result<> WriteCalibrationCharts(OutputFile& file, std::string_view name,
                                const fit::CalibrationRequest& request,
                                const fit::CalibrationResult& result) {
  if (auto usable = CheckChartFile(name); !usable) return usable;
#if QUILLANE_HAS_CHARTS
  return WritePicture(
      file, CalibrationChartPicture(CalibrationChartDataOf(request, result), *ChartFormatOf(name)));
#else
  (void)file, (void)request, (void)result;
#endif
  return {};
}

Result<> WriteCompareCharts(OutputFile& file, std::string_view name,
                            const fit::CompareRequest& request, const fit::CompareResult& result) {
  // The search starts from account 0, so the comparison must hold at least one. Only a strictly
  // greater probability replaces it: for 0.4, 0.4, 0.2 the first account is drawn.
  std::size_t best = 0;
  for (std::size_t m = 1; m < result.accounts.size(); ++m)
    if (result.accounts[m].probability > result.accounts[best].probability) best = m;
  const fit::AccountPosterior& account = result.accounts[best];
  // This is a local copy, so the text added to its source below leaves the caller's request as it
  // was.
  fit::FitRequest fit = fit::FitOfAccount(request, best);
  char probability[32];
  // Four decimals of a probability take six characters, as in 0.8765, well within the buffer.
  std::snprintf(probability, sizeof probability, "%.4f", account.probability);
  fit.data.source += " (the " + std::string(InfoOf(fit.design.account).name) +
                     " account, probability " + probability + ")";
  // The posterior, summaries and checks are the chosen account's own; the generations, scales,
  // simulations, runs and end are those of the whole comparison, so the counts are not this
  // account's share.
  const fit::FitResult drawn{.posterior = account.posterior,
                             .generations = result.generations,
                             .summaries = account.summaries,
                             .checks = account.checks,
                             .scales = result.scales,
                             .simulations = result.simulations,
                             .runs = result.runs,
                             .end = result.end};
  return WriteFitCharts(file, name, fit, drawn);
}

Result<> WriteCharts(OutputFile& file, std::string_view name, const BatchDesign& design,
                     const std::vector<BatchStatistics>& points, std::span<const SweepMeasure> maps,
                     const std::vector<SliceValue>& slice) {
  // The file is committed only once the picture is written; a failure returns first and leaves it
  // uncommitted. WriteChartsPicture is the same drawing without the commit, for callers that
  // complete several files together, as BatchJob does.
  if (auto written = WriteChartsPicture(file, name, design, points, maps, slice); !written)
    return written;
  return file.Commit();
}

}  // namespace quillane
