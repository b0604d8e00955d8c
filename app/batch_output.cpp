#include "app/batch_output.h"

#include "app/csv_rows.h"

namespace quillane {
namespace {

// The progress bar looks at the clock only every so many runs.
constexpr std::uint64_t ProgressStride = 256;

}  // namespace

BatchOutput::BatchOutput(ByteSink* csv, ByteSink* logs, ProgressBar* progress)
    : csv_(csv), logs_(logs), progress_(progress) {}

bool BatchOutput::Take(const RunRecord& run, std::string_view log) {
  stats_.Add(run.results);
  if (csv_) {
    if (run.run == 0 && !csv_->Write(CsvHeader)) return false;
    char row[CsvRowCapacity];
    if (!csv_->Write(std::string_view(row, FormatCsvRow(run, row)))) return false;
  }
  if (logs_ && !logs_->Write(log)) return false;
  if (progress_ && (run.run + 1) % ProgressStride == 0) progress_->Update(run.run + 1);
  return true;
}

}  // namespace quillane
