#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "batch/batch_statistics.h"
#include "output/byte_sink.h"
#include "report/point_table.h"
#include "sweep/batch_design.h"

namespace quillane {

// What a whole batch reports, from the statistics of its points as they come in point order: the
// summary of the one design, or the table of the points of a sweep, on stdout; and the points CSV
// when there is a sink for it. A batch run at once and one merged from shards report through it
// alike, so that both give the same bytes.
class BatchReport {
 public:
  // `pointsCsv` may be null; `design` must outlive the report.
  BatchReport(const BatchDesign& design, ByteSink* pointsCsv);
  // The points CSV's header; call first.
  bool Begin();
  // The complete statistics of `point`; false once the points CSV cannot be written.
  bool Take(std::uint64_t point, const BatchStatistics& stats);
  // The text for stdout, once every point is in.
  std::string Text() const;

 private:
  const BatchDesign& design_;
  ByteSink* pointsCsv_;
  PointTable table_;
  std::optional<BatchStatistics> single_;
  std::string tableRows_;
};

}  // namespace quillane
