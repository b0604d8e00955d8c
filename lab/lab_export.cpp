#include "lab/lab_export.h"

#include "quillane/report.h"

namespace quillane {
namespace {

std::string Commit(OutputFile& file) {
  if (!file.Commit()) return file.Error();
  return {};
}

// Writes the rows and counts them; refuses the next run once `stop` is set, so that a stop takes
// effect at once and not only between chunks of runs.
class CountedRows final : public RunRowsWriter {
 public:
  CountedRows(const BatchDesign& design, ByteSink& csv, const std::atomic<bool>& stop,
              std::atomic<std::uint64_t>& written)
      : RunRowsWriter(design, {0, design.WorkItems()}, &csv, nullptr),
        stop_(stop),
        written_(written) {}
  bool Run(const RunRecord& run, std::string_view log) override {
    if (stop_ || !RunRowsWriter::Run(run, log)) return false;
    written_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }

 private:
  const std::atomic<bool>& stop_;
  std::atomic<std::uint64_t>& written_;
};

}  // namespace

std::string WriteRunsCsv(OutputFile& file, const Batch& batch, const std::atomic<bool>& stop,
                         std::atomic<std::uint64_t>& written) {
  Batch rows = batch;
  rows.keepLogs = false;
  rows.keepPoints = false;
  const Result<BatchDesign> design = DesignOf(rows);
  if (!design) return design.error().message;
  CountedRows observer(*design, file, stop, written);
  if (!RunBatch(rows, observer, stop)) {
    const std::string error = file.Error();
    file.Discard();
    if (error.empty() && stop) return "writing " + file.Target() + " was cancelled";
    return error.empty() ? "cannot write " + file.Target() : error;
  }
  return Commit(file);
}

std::string WritePointsCsv(OutputFile& file, const BatchDesign& design,
                           const std::vector<BatchStatistics>& points) {
  if (!file.Write(PointsCsvText(design, points))) return file.Error();
  return Commit(file);
}

}  // namespace quillane
