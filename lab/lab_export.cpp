#include "lab/lab_export.h"

#include "quillane/report.h"

namespace quillane {
namespace {

Result<> Commit(OutputFile& file) {
  OutputSet set;
  set.Add(file);
  return set.Commit();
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

Result<> WriteRunsCsv(OutputFile& file, const Batch& batch, const std::atomic<bool>& stop,
                      std::atomic<std::uint64_t>& written) {
  Batch rows = batch;
  rows.keepLogs = false;
  rows.keepPoints = false;
  const Result<BatchDesign> design = DesignOf(rows);
  if (!design) return PassOn(design);
  CountedRows observer(*design, file, stop, written);
  if (!RunBatch(rows, observer, stop)) {
    const Result<> status = file.Status();
    file.Discard();
    if (!status) return status;
    if (stop) return Failed("writing " + file.Target() + " was cancelled");
    return Failed("cannot write " + file.Target());
  }
  return Commit(file);
}

Result<> WritePointsCsv(OutputFile& file, const BatchDesign& design,
                        const std::vector<BatchStatistics>& points) {
  return WriteWhole(file, PointsCsvText(design, points));
}

Result<> WriteWhole(OutputFile& file, std::string_view bytes) {
  return Then(file.Write(bytes), [&] { return Commit(file); });
}

}  // namespace quillane
