/*
 * Take adds each run to its point's statistics, passes it to whichever sinks are set, and hands
 * the statistics over and empties them when the point ends. Runs must come in order, because the
 * header, the progress and the end of a point are worked out from the run's own numbers.
 */
#include "report/batch_output.h"

namespace quillane {
namespace {

// The progress bar looks at the clock only every so many runs.
constexpr std::uint64_t ProgressStride = 256;

}  // namespace

BatchOutput::BatchOutput(std::uint64_t runsPerPoint, ItemRange items, BatchSinks sinks)
    : runsPerPoint_(runsPerPoint), items_(items), sinks_(std::move(sinks)) {}

BatchOutput::BatchOutput(std::uint64_t runsPerPoint, BatchSinks sinks)
    : BatchOutput(runsPerPoint, {0, UINT64_MAX}, std::move(sinks)) {}

bool BatchOutput::Take(const RunRecord& run, std::string_view log) {
  point_.Add(run.results);
  // With 100 runs per point, run 5 of point 2 is item 205; for a shard that begins at item 200,
  // done is then 6.
  const std::uint64_t item = run.point * runsPerPoint_ + run.run;
  if (sinks_.csv) {
    const bool first = item == items_.begin;
    if (first && !sinks_.csv->Write(sinks_.csvRows->Header())) return false;
    char row[RunCsv::RowCapacity];
    if (!sinks_.csv->Write(std::string_view(row, sinks_.csvRows->FormatRow(run, row))))
      return false;
  }
  if (sinks_.logs && !sinks_.logs->Write(log)) return false;
  const std::uint64_t done = item + 1 - items_.begin;
  if (sinks_.progress && done % ProgressStride == 0) sinks_.progress(done);
  if (run.run + 1 == runsPerPoint_ || item + 1 == items_.end) {
    if (sinks_.pointDone && !sinks_.pointDone(run.point, point_)) return false;
    point_ = BatchStatistics{};
  }
  return true;
}

}  // namespace quillane
