/*
 * Turns batch statistics and run records into text. The report and the CSV of points come from
 * feeding the points in order to a BatchReport, while RunRowsWriter sends rows and logs to its
 * sinks run by run and stops at the first failed write.
 */
#include "quillane/report.h"

namespace quillane {

std::string ReportText(const BatchDesign& design, const std::vector<BatchStatistics>& points) {
  BatchReport report(design, nullptr);
  for (std::uint64_t p = 0; p < points.size(); ++p) (void)report.Take(p, points[p]);
  return report.Text();
}

std::string PointsCsvText(const BatchDesign& design, const std::vector<BatchStatistics>& points) {
  TextSink csv;
  BatchReport report(design, &csv);
  (void)report.Begin();
  for (std::uint64_t p = 0; p < points.size(); ++p) (void)report.Take(p, points[p]);
  return std::move(csv.text);
}

std::string ShardText(Shard shard, ItemRange items, std::uint64_t totalItems) {
  const std::string head =
      "Shard " + std::to_string(shard.index) + " of " + std::to_string(shard.count) + ": ";
  // The range's end is exclusive, so an empty one has no last item to name. With begin 10, end 20
  // and 100 items in all, the text reads "work items 10 to 19 of 0 to 99".
  if (items.Size() == 0) return head + "no work items of the " + std::to_string(totalItems) + "\n";
  return head + "work items " + std::to_string(items.begin) + " to " +
         std::to_string(items.end - 1) + " of 0 to " + std::to_string(totalItems - 1) + "\n";
}

RunRowsWriter::RunRowsWriter(const BatchDesign& design, ItemRange items, ByteSink* csv,
                             ByteSink* logs)
    : rows_(design.sweeps, design.points),
      runsPerPoint_(design.runs),
      items_(items),
      csv_(csv),
      logs_(logs) {}

bool RunRowsWriter::Run(const RunRecord& run, std::string_view log) {
  if (csv_) {
    // With 100 runs a point, run 5 of point 2 is item 205. The header goes out with the range's
    // first item, so that run has to arrive before the others.
    const std::uint64_t item = run.point * runsPerPoint_ + run.run;
    if (item == items_.begin && !csv_->Write(rows_.Header())) return false;
    char row[RunCsv::RowCapacity];
    if (!csv_->Write(std::string_view(row, rows_.FormatRow(run, row)))) return false;
  }
  return !logs_ || logs_->Write(log).has_value();
}

std::string RunRowsWriter::RefusedBy() const {
  return "a file of the batch could not be written";
}

}  // namespace quillane
