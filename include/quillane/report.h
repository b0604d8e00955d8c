#pragma once

// What a batch reports, in the formats of quillane-sim: the summary of one design or the table of
// a sweep's points (what it prints), the per-run CSV (--csv) and the points CSV (--points-csv).
//
//   quillane::RunRowsWriter rows(result->design, result->items, &csvFile, nullptr);
//   ... quillane::RunBatch(batch, rows, stop) writes one CSV row per run ...
//   std::string text = quillane::ReportText(result->design, result->points);

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_statistics.h"
#include "quillane/batch.h"
#include "quillane/output.h"
#include "report/batch_report.h"
#include "report/csv_rows.h"
#include "report/data_package.h"
#include "report/points_csv.h"
#include "report/summary_text.h"

namespace quillane {

// The summary of a batch of one design, or the table of a sweep's points: `points` holds the
// statistics of every point, in point order.
std::string ReportText(const BatchDesign& design, const std::vector<BatchStatistics>& points);

// The whole points CSV of a batch.
std::string PointsCsvText(const BatchDesign& design, const std::vector<BatchStatistics>& points);

// What a shard prints instead of the summary, which needs every run.
std::string ShardText(Shard shard, ItemRange items, std::uint64_t totalItems);

// An observer that writes the per-run CSV (its header before the first run of `items`) and each
// run's log lines, to whichever sinks are given; it refuses the next run once a sink failed.
class RunRowsWriter : public BatchObserver {
 public:
  RunRowsWriter(const BatchDesign& design, ItemRange items, ByteSink* csv, ByteSink* logs);
  bool Run(const RunRecord& run, std::string_view log) override;
  std::string RefusedBy() const override;

 private:
  RunCsv rows_;
  std::uint64_t runsPerPoint_;
  ItemRange items_;
  ByteSink* csv_;
  ByteSink* logs_;
};

}  // namespace quillane
