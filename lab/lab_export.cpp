#include "lab/lab_export.h"

#include <atomic>

#include "app/batch_output.h"
#include "app/csv_rows.h"
#include "run/batch_summary.h"
#include "sweep/points_csv.h"

namespace quillane {
namespace {

std::string Commit(OutputFile& file) {
  if (!file.Commit()) return file.Error();
  return {};
}

}  // namespace

std::string WriteRunsCsv(OutputFile& file, const BatchPlan& plan,
                         const std::vector<Sweep>& sweeps) {
  const RunCsv rows(sweeps, plan.points);
  BatchSinks sinks;
  sinks.csvRows = &rows;
  sinks.csv = &file;
  BatchOutput output(plan.runs, sinks);
  const std::atomic<bool> stop = false;
  if (RunBatch(plan, output, stop) != BatchEnd::Completed) {
    const std::string error = file.Error();
    file.Discard();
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
  if (!file.Write(text)) return file.Error();
  return Commit(file);
}

}  // namespace quillane
