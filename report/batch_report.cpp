/*
 * Summarises each point as it arrives and keeps just what Text needs: the statistics themselves
 * without sweeps, the finished table rows with them. Begin has to come before Take so that the
 * header leads the points CSV, and points must come in order, as rows are appended on arrival.
 */
#include "report/batch_report.h"

#include "batch/batch_summary.h"
#include "report/points_csv.h"
#include "report/summary_text.h"

namespace quillane {

BatchReport::BatchReport(const BatchDesign& design, ByteSink* pointsCsv)
    : design_(design), pointsCsv_(pointsCsv), table_(design.sweeps) {}

bool BatchReport::Begin() {
  return !pointsCsv_ || pointsCsv_->Write(PointsCsvHeader(design_.sweeps));
}

bool BatchReport::Take(std::uint64_t point, const BatchStatistics& stats) {
  const ModelParameters& design = design_.points[point];
  const BatchSummary summary = Summarise(stats, design);
  if (design_.sweeps.empty())
    single_ = stats;
  else
    tableRows_ += table_.Row(point, design, summary);
  return !pointsCsv_ || pointsCsv_->Write(PointsCsvRow(design_.sweeps, point, design, summary));
}

std::string BatchReport::Text() const {
  // Take fills single_, so the one point must have been taken before this reads it.
  if (design_.sweeps.empty())
    return SummaryText(*single_, design_.points.front(), design_.firstSeed, design_.LastSeed());
  return SweepReportHead(design_.sweeps, design_.parameters, design_.points.size(), design_.runs,
                         design_.firstSeed, design_.LastSeed()) +
         tableRows_;
}

}  // namespace quillane
