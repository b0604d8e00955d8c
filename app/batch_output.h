#pragma once

#include <cstdint>
#include <string_view>

#include "app/progress_bar.h"
#include "output/byte_sink.h"
#include "run/batch_engine.h"
#include "run/batch_statistics.h"

namespace quillane {

// Where the runs of a batch go, in run order: the statistics of the summary, the CSV rows and
// the log lines (each to its sink when there is one) and the progress bar.
class BatchOutput final : public BatchConsumer {
 public:
  BatchOutput(ByteSink* csv, ByteSink* logs, ProgressBar* progress);
  // False, which stops the batch, once a sink fails.
  bool Take(const RunRecord& run, std::string_view log) override;
  const BatchStatistics& Statistics() const { return stats_; }

 private:
  ByteSink* csv_;
  ByteSink* logs_;
  ProgressBar* progress_;
  BatchStatistics stats_;
};

}  // namespace quillane
