#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "batch/batch_engine.h"
#include "batch/batch_statistics.h"
#include "output/byte_sink.h"
#include "report/csv_rows.h"

namespace quillane {

// Where the runs of a batch go. Each is optional.
struct BatchSinks {
  const RunCsv* csvRows = nullptr;  // how rows of `csv` are written
  ByteSink* csv = nullptr;
  ByteSink* logs = nullptr;
  // Told the number of runs done every so many runs.
  std::function<void(std::uint64_t done)> progress;
  // Takes the statistics of each point once its last run (of the batch or shard) is in, in point
  // order; false stops the batch.
  std::function<bool(std::uint64_t point, const BatchStatistics&)> pointDone;
};

// Takes the runs of a batch (or of a shard: the work items `items`) in run order: gathers each
// point's statistics, and writes the CSV header before the first run, the CSV rows and the log
// lines (each to its sink when there is one) and the progress. A shard's first and last points
// may be partial.
class BatchOutput final : public BatchConsumer {
 public:
  BatchOutput(std::uint64_t runsPerPoint, ItemRange items, BatchSinks sinks);
  // The whole batch.
  BatchOutput(std::uint64_t runsPerPoint, BatchSinks sinks);
  // False, which stops the batch, once a sink fails.
  bool Take(const RunRecord& run, std::string_view log) override;

 private:
  std::uint64_t runsPerPoint_;
  ItemRange items_;
  BatchSinks sinks_;
  BatchStatistics point_;
};

}  // namespace quillane
