#include "lab/lab_export.h"

#include "batch/batch_summary.h"
#include "output/output_set.h"
#include "report/batch_output.h"
#include "report/csv_rows.h"
#include "report/points_csv.h"

namespace quillane {
namespace {

std::string Commit(OutputFile& file) {
  OutputSet set;
  set.Add(file);
  if (!set.Commit()) return set.Error();
  return {};
}

// Hands the runs on to another consumer and counts them; refuses the next run once `stop` is
// set, so that a stop takes effect at once and not only between chunks of runs.
class Counted final : public BatchConsumer {
 public:
  Counted(BatchConsumer& consumer, const std::atomic<bool>& stop, std::atomic<std::uint64_t>& taken)
      : consumer_(consumer), stop_(stop), taken_(taken) {}
  bool Take(const RunRecord& run, std::string_view log) override {
    if (stop_ || !consumer_.Take(run, log)) return false;
    taken_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }

 private:
  BatchConsumer& consumer_;
  const std::atomic<bool>& stop_;
  std::atomic<std::uint64_t>& taken_;
};

}  // namespace

std::string WriteRunsCsv(OutputFile& file, const BatchPlan& plan, const std::vector<Sweep>& sweeps,
                         const std::atomic<bool>& stop, std::atomic<std::uint64_t>& written) {
  const RunCsv rows(sweeps, plan.points);
  BatchSinks sinks;
  sinks.csvRows = &rows;
  sinks.csv = &file;
  BatchOutput output(plan.runs, sinks);
  Counted counted(output, stop, written);
  if (RunBatch(plan, counted, stop) != BatchEnd::Completed) {
    const std::string error = file.Error();
    file.Discard();
    if (error.empty() && stop) return "writing " + file.Target() + " was cancelled";
    return error.empty() ? "cannot write " + file.Target() : error;
  }
  return Commit(file);
}

std::string WritePointsCsv(OutputFile& file, const std::vector<Sweep>& sweeps,
                           const std::vector<ModelParameters>& points,
                           const std::vector<BatchStatistics>& stats) {
  std::string text = PointsCsvHeader(sweeps);
  for (std::size_t p = 0; p < stats.size() && p < points.size(); ++p)
    text += PointsCsvRow(sweeps, p, points[p], Summarise(stats[p], points[p]));
  return WriteWhole(file, text);
}

std::string WriteWhole(OutputFile& file, std::string_view bytes) {
  if (!file.Write(bytes)) return file.Error();
  return Commit(file);
}

}  // namespace quillane
