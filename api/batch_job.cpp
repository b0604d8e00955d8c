/*
 * Carries one batch job from its request to finished files. Open checks the design and opens the
 * outputs; then either Run makes the runs or Take accepts points already computed; Finish writes
 * what was held back and completes the files. Run and Take both leave the points and the summary
 * for Finish, so one of them must succeed first. The output pointers may be null, which means that
 * the output is not wanted.
 */
#include <optional>

#include "job_outputs.h"
#include "quillane/charts.h"
#include "quillane/data_package_files.h"
#include "quillane/experiment.h"
#include "quillane/job.h"

namespace quillane {
namespace {

// Writes the runs' rows and logs, tells the progress, and hands each point's statistics to the
// state file and the report.
class JobObserver final : public RunRowsWriter {
 public:
  // The progress callback is held by reference, so it must outlive the observer; the state writer
  // and the report may be null.
  JobObserver(const BatchDesign& design, ItemRange items, ByteSink* csv, ByteSink* logs,
              const JobProgress& progress, StateWriter* state, BatchReport* report)
      : RunRowsWriter(design, items, csv, logs),
        progress_(progress),
        state_(state),
        report_(report) {}
  void Progress(std::uint64_t done) override {
    if (progress_) progress_(done);
  }
  bool Point(std::uint64_t point, const BatchStatistics& stats) override {
    // The state file comes first, and if it fails the report does not see the point. A false
    // return makes the engine stop the batch.
    if (state_ && !state_->Add(point, stats)) return false;
    return !report_ || report_->Take(point, stats);
  }

 private:
  const JobProgress& progress_;
  StateWriter* state_;
  BatchReport* report_;
};

}  // namespace

// The work items are counted from design_, since the parameter `design` has been moved from by
// then.
BatchJob::BatchJob(const Request& request, const Batch& batch, BatchDesign design, JobSetup setup)
    : request_(request),
      batch_(batch),
      design_(std::move(design)),
      setup_(std::move(setup)),
      items_(batch.shard ? ShardItems(design_.WorkItems(), *batch.shard)
                         : ItemRange{0, design_.WorkItems()}),
      files_(setup_.cancel) {}

Result<std::unique_ptr<BatchJob>> BatchJob::Open(const Request& request, const Batch& batch,
                                                 JobSetup setup) {
  Result<BatchDesign> design = DesignOf(batch);
  if (!design) return std::unexpected(std::move(design.error()));
  auto job = std::make_unique<BatchJob>(request, batch, std::move(*design), std::move(setup));
  // On failure the half-opened job is destroyed here and the caller gets only the error.
  if (Result<> opened = job->OpenFiles(); !opened) return std::unexpected(opened.error());
  return job;
}

Result<> BatchJob::OpenFiles() {
  const Request& r = request_;
  const std::vector<DataPackageFile> packages =
      DataPackagesOf({{"runs", r.csv, RunCsv(design_.sweeps, design_.points).Header()},
                      {"points", r.pointsCsv, PointsCsvHeader(design_.sweeps)}});
  std::vector<std::string> packagePaths;
  for (const DataPackageFile& package : packages) packagePaths.push_back(package.path);
  // Clashing paths are refused before an output is opened; the data packages' paths take part
  // because they are derived from the CSV names and not given by the user.
  if (Result<> distinct = CheckJobOutputs({{"csv", r.csv},
                                           {"points_csv", r.pointsCsv},
                                           {"plot", r.plot},
                                           {"state", r.state},
                                           {"save_experiment", r.saveExperiment}},
                                          setup_, setup_.toStdout && r.logs, packagePaths);
      !distinct)
    return distinct;
  Provenance provenance = ProvenanceOf(design_, setup_.program, setup_.command, setup_.experiment);
  // A shard's provenance also records how many items it holds, as its files cover only part of the
  // design.
  if (batch_.shard)
    provenance.shard = ShardPart{batch_.shard->index, batch_.shard->count, items_.Size()};
  csv_ = files_.Open(r.csv);
  pointsCsv_ = files_.Open(r.pointsCsv);
  plot_ = files_.Open(r.plot);
  state_ = files_.Open(r.state);
  // Written now, put in place with the other files or not at all; opened after them, so that a
  // folder that cannot be written is named by the output that gave it.
  for (const DataPackageFile& package : packages)
    if (OutputFile* file = files_.Open(package.path); file->Status())
      (void)file->Write(DataPackageText(provenance, package.resources));
  if (OutputFile* file = files_.Open(r.saveExperiment); file && file->Status())
    (void)file->Write(ExperimentText(r, batch_.seed, FolderOf(*r.saveExperiment)));
  // Standard output is claimed for the logs or the summary only when neither CSV nor the state
  // file goes there, so that text does not mix with data.
  if (setup_.toStdout && r.csv != "-" && r.pointsCsv != "-" && r.state != "-")
    stdout_ = files_.OpenStdout();
  return files_.Status();
}

Result<> BatchJob::Run(const JobProgress& progress, const std::atomic<bool>& stop) {
  // With keepRuns the rows gather in memory and Finish writes them to the CSV; otherwise they go
  // straight to the file, or nowhere when there is none.
  ByteSink* rows = setup_.keepRuns ? static_cast<ByteSink*>(&runs_) : csv_;
  BatchReport report(design_, pointsCsv_);
  std::optional<StateWriter> state;
  // A batch that is not sharded is recorded as the default Shard, as in Take.
  if (state_) state.emplace(*state_, design_, batch_.shard.value_or(Shard{}));
  // A shard without runs still has the CSV's header, which the runs write otherwise.
  if ((rows && items_.Size() == 0 &&
       !rows->Write(RunCsv(design_.sweeps, design_.points).Header())) ||
      !report.Begin() || (state && !state->Begin()))
    return files_.FailedWrite();
  // A shard may hold only part of a point, so its statistics go to the state file and not to the
  // report.
  JobObserver observer(design_, items_, rows, request_.logs ? stdout_ : nullptr, progress,
                       state ? &*state : nullptr, batch_.shard ? nullptr : &report);
  Result<BatchResult> result = RunBatch(batch_, observer, stop);
  if (!result) {
    // An interruption is passed on as it is. Other failures are told as failed writes, because
    // Open has already put the same batch through DesignOf.
    if (result.error().kind == ErrorKind::Interrupted) return std::unexpected(result.error());
    return files_.FailedWrite();
  }
  if (state && !state->End()) return files_.FailedWrite();
  // The result holds points only if the batch keeps them, which a plot needs in Finish.
  points_ = std::move(result->points);
  // Logs on standard output leave the summary empty; a shard gets a text about its share of the
  // items, a whole batch the report.
  summary_ = setup_.toStdout && request_.logs ? ""
             : batch_.shard ? ShardText(*batch_.shard, items_, design_.WorkItems())
                            : report.Text();
  return {};
}

// The points must cover the whole design in its order, as points[p] is recorded as point p. No
// rows of runs are written on this path.
Result<> BatchJob::Take(std::vector<BatchStatistics> points) {
  BatchReport report(design_, pointsCsv_);
  std::optional<StateWriter> state;
  if (state_) state.emplace(*state_, design_, Shard{});
  if (!report.Begin() || (state && !state->Begin())) return files_.FailedWrite();
  for (std::uint64_t p = 0; p < points.size(); ++p)
    if (!report.Take(p, points[p]) || (state && !state->Add(p, points[p])))
      return files_.FailedWrite();
  if (state && !state->End()) return files_.FailedWrite();
  points_ = std::move(points);
  summary_ = report.Text();
  return {};
}

Result<> BatchJob::Finish() {
  // The held rows must be in the CSV before files_.Finish completes the files.
  if (csv_ && setup_.keepRuns)
    if (Result<> written = csv_->Write(runs_.text); !written) return written;
  if (!plot_) return files_.Finish(summary_);
  // The picture is drawn inside files_.Finish, from the points that Run or Take left.
  return files_.Finish(summary_, [&] {
    return WriteChartsPicture(*plot_, *request_.plot, design_, points_, SweepMeasures,
                              request_.plotSlice);
  });
}

}  // namespace quillane
