/*
 * Runs a fit as a job. Open checks the outputs and the data, reads a checkpoint if there is one,
 * and only then opens the output files; Run makes one fit, or one for each participant, and holds
 * the posterior CSV and the summary as text; Finish writes these with the data package and the
 * charts. During a run CheckpointedProgress saves the state, which ReadCheckpoint in a later job
 * turns into resumed_, the point a single fit goes on from.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "job_outputs.h"
#include "quillane/charts.h"
#include "quillane/data_package_files.h"
#include "quillane/experiment.h"
#include "quillane/job.h"

namespace quillane {
namespace {

// Tells of the progress, and writes the state to the checkpoint (whole or not at all) after
// each generation.
class CheckpointedProgress final : public FitObserver {
 public:
  CheckpointedProgress(const JobProgress& progress, const FitRequest& fit,
                       const std::optional<std::string>& checkpoint)
      : progress_(progress), fit_(fit), checkpoint_(checkpoint) {}
  void Progress(std::uint64_t simulations) override {
    // An empty JobProgress is allowed and reports nothing.
    if (progress_) progress_(simulations);
  }
  Result<> Reached(const FitState& state) override {
    if (!checkpoint_) return {};
    // Each generation gets a new OutputFile. A failed write returns before Commit, and its error
    // goes back to the fit.
    OutputFile file(*checkpoint_);
    if (Result<> written = file.Write(FitCheckpointText(fit_, state)); !written) return written;
    return file.Commit();
  }

 private:
  // References only: the progress function, the request and the path must outlive the observer,
  // which Run keeps as a local.
  const JobProgress& progress_;
  const FitRequest& fit_;
  const std::optional<std::string>& checkpoint_;
};

// The whole of a checkpoint file, none when there is none yet; at most `limit` bytes are read,
// so that a huge file or an endless source costs no more.
Result<std::optional<std::string>> ReadCheckpointFile(const std::string& path, std::size_t limit) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  // A missing file is no error, since a first run has no checkpoint yet; errno is read at once,
  // before another call can change it.
  if (!file && errno == ENOENT) return std::nullopt;
  if (!file) return Failed(path + ": cannot read: " + std::strerror(errno));
  std::string text;
  char buffer[1 << 16];
  std::size_t n;
  // Reading goes on at exactly the limit, so that one more byte tells a file that is too long from
  // one that just fits. The text can thus pass the limit by at most one buffer, 65536 bytes.
  while (text.size() <= limit && (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    text.append(buffer, n);
  if (std::ferror(file.get())) return Failed(path + ": cannot read: " + std::strerror(errno));
  if (text.size() > limit) return Failed(path + ": not a fit checkpoint: larger than any is");
  return text;
}

// Where the posterior came from: the design with its fixed parameters, the seed, and the
// participants each particle's simulation runs.
Provenance FitProvenance(const FitRequest& fit, const JobSetup& setup) {
  Provenance provenance;
  provenance.program = setup.program;
  provenance.command = setup.command;
  provenance.experiment = setup.experiment;
  provenance.seed = fit.seed;
  provenance.runs = fit.data.participants;
  provenance.parameters = fit.design;
  return provenance;
}

std::string FirstLine(const std::string& text) {
  // Keeps the newline. Without one, find gives npos, npos + 1 wraps to 0, and the result is empty.
  return text.substr(0, text.find('\n') + 1);
}

}  // namespace

FitJob::FitJob(const Request& request, FitRequest fit, JobSetup setup)
    : request_(request), fit_(std::move(fit)), setup_(std::move(setup)), files_(setup_.cancel) {}

namespace {

// Refused as a batch job's outputs are, with the data package beside the posterior CSV.
Result<> CheckFitOutputs(const Request& request, const JobSetup& setup) {
  std::vector<std::string> packages;
  // The header is left empty because only the path of the package matters here.
  for (const DataPackageFile& package : DataPackagesOf({{"posterior", request.posteriorCsv, ""}}))
    packages.push_back(package.path);
  return CheckJobOutputs({{"posterior_csv", request.posteriorCsv},
                          {"checkpoint", request.checkpoint},
                          {"plot", request.plot},
                          {"save_experiment", request.saveExperiment}},
                         setup, false, packages);
}

}  // namespace

Result<std::unique_ptr<FitJob>> FitJob::Open(const Request& request, std::uint64_t seed,
                                             JobSetup setup) {
  // The other Open checks this again, as it can be called by itself; here a refusal comes before
  // the data is read.
  if (Result<> distinct = CheckFitOutputs(request, setup); !distinct)
    return std::unexpected(distinct.error());
  std::vector<ObservedData> rows;
  // The rows are asked for only when each participant is fitted, and must then hold at least one,
  // since the first is used for the request.
  Result<ObservedData> data = FitDataOf(request, setup.spelling, request.each ? &rows : nullptr);
  if (!data) return std::unexpected(std::move(data.error()));
  // Each participant's fit is the first's but for its data and seed.
  FitRequest fit = FitRequestOf(request, request.each ? rows.front() : std::move(*data), seed);
  if (Result<> valid = CheckFit(fit); !valid) return std::unexpected(valid.error());
  Result<std::unique_ptr<FitJob>> job = Open(request, std::move(fit), std::move(setup));
  // rows_ stays empty for a single fit, which Budget relies on.
  if (job) (*job)->rows_ = std::move(rows);
  return job;
}

Result<std::unique_ptr<FitJob>> FitJob::Open(const Request& request, FitRequest fit,
                                             JobSetup setup) {
  if (Result<> distinct = CheckFitOutputs(request, setup); !distinct)
    return std::unexpected(distinct.error());
  auto job = std::make_unique<FitJob>(request, std::move(fit), std::move(setup));
  // Read before OpenFiles, so that a checkpoint of another fit is refused with no output opened.
  if (Result<> read = job->ReadCheckpoint(); !read) return std::unexpected(read.error());
  if (Result<> opened = job->OpenFiles(); !opened) return std::unexpected(opened.error());
  return job;
}

Result<> FitJob::OpenFiles() {
  const Request& r = request_;
  posteriorCsv_ = files_.Open(r.posteriorCsv);
  // The experiment needs nothing from the run, so it is written at once, with the seed in use and
  // paths relative to its own folder.
  if (OutputFile* file = files_.Open(r.saveExperiment); file && file->Status())
    (void)file->Write(ExperimentText(r, fit_.seed, FolderOf(*r.saveExperiment)));
  plot_ = files_.Open(r.plot);
  // The package beside the posterior CSV, written once its columns are known.
  for (const DataPackageFile& package : DataPackagesOf({{"posterior", r.posteriorCsv, ""}}))
    package_ = files_.Open(package.path);
  if (setup_.toStdout && r.posteriorCsv != "-") files_.OpenStdout();
  return files_.Status();
}

// A checkpoint already written for this fit is gone on from; one of another fit is refused.
Result<> FitJob::ReadCheckpoint() {
  if (!request_.checkpoint) return {};
  const std::string& path = *request_.checkpoint;
  // Every particle's values, weight and distance in hexadecimal, and the rest far less.
  const std::size_t limit =
      (static_cast<std::size_t>(fit_.particles) + 1024) * (fit_.free.size() + 3) * 32;
  // With 1000 particles and 2 free parameters the limit is (1000 + 1024) * 5 * 32 = 323840 bytes.
  Result<std::optional<std::string>> text = ReadCheckpointFile(path, limit);
  if (!text) return std::unexpected(text.error());
  // With no file yet, resumed_ stays empty and the fit starts afresh.
  if (!*text) return {};
  Result<FitState> state = ReadFitCheckpoint(**text, fit_);
  if (!state) {
    Error error = std::move(state.error());
    error.message = FieldName("checkpoint", setup_.spelling) + " " + path + ": " + error.message;
    return std::unexpected(std::move(error));
  }
  resumed_ = std::move(*state);
  return {};
}

std::uint64_t FitJob::Budget() const {
  // An empty rows_ counts as one fit: a maximum of 100000 simulations stays 100000, and becomes
  // 2000000 with 20 participants.
  return fit_.maxSimulations * std::max<std::uint64_t>(rows_.size(), 1);
}

Result<> FitJob::Run(const JobProgress& progress, const std::atomic<bool>& stop) {
  CheckpointedProgress observer(progress, fit_, request_.checkpoint);
  if (Each()) {
    Result<EachResult> each = RunEachFit(fit_, rows_, observer, stop);
    if (!each) return std::unexpected(std::move(each.error()));
    each_ = std::move(*each);
    // Moved out before the summary is made, so each_ no longer holds the CSV from here on.
    posterior_ = std::move(each_->posteriorCsv);
    summary_ = EachSummaryText(fit_, *each_);
    return {};
  }
  Result<FitResult> result = RunFit(fit_, observer, stop, resumed_ ? &*resumed_ : nullptr);
  if (!result) return std::unexpected(std::move(result.error()));
  Take(std::move(*result));
  return {};
}

// Sets the result and both texts together, so that Finish writes texts and charts of the same fit.
void FitJob::Take(FitResult result) {
  result_ = std::move(result);
  posterior_ = PosteriorCsvText(fit_, *result_);
  summary_ = FitSummaryText(fit_, *result_);
}

Result<> FitJob::Finish() {
  if (posteriorCsv_ && !posteriorCsv_->Write(posterior_)) return files_.FailedWrite();
  if (package_) {
    // The same CSV as in OpenFiles, now with its header line. One CSV has at most one package, so
    // front() is the one package_ was opened for.
    const std::vector<DataPackageFile> packages =
        DataPackagesOf({{"posterior", request_.posteriorCsv, FirstLine(posterior_)}});
    std::string title = FirstLine(summary_);
    // FirstLine leaves the newline on, which does not belong in a title.
    if (!title.empty()) title.pop_back();
    if (!package_->Write(
            FitDataPackageText(FitProvenance(fit_, setup_), packages.front().resources, title)))
      return files_.FailedWrite();
  }
  // A posterior CSV on standard output is kept free of the summary.
  const std::string summary = request_.posteriorCsv == "-" ? "" : summary_;
  if (!plot_) return files_.Finish(summary);
  return files_.Finish(summary,
                       [&] { return WriteFitCharts(*plot_, *request_.plot, fit_, *result_); });
}

}  // namespace quillane
