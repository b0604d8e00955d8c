#include "job_outputs.h"
#include "quillane/charts.h"
#include "quillane/data_package_files.h"
#include "quillane/experiment.h"
#include "quillane/job.h"

namespace quillane {
namespace {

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
  return text.substr(0, text.find('\n') + 1);
}

}  // namespace

FitJob::FitJob(const Request& request, FitRequest fit, JobSetup setup)
    : request_(request), fit_(std::move(fit)), setup_(std::move(setup)), files_(setup_.cancel) {}

namespace {

// Refused as a batch job's outputs are, with the data package beside the posterior CSV.
Result<> CheckFitOutputs(const Request& request, const JobSetup& setup) {
  std::vector<std::string> packages;
  for (const DataPackageFile& package : DataPackagesOf({{"posterior", request.posteriorCsv, ""}}))
    packages.push_back(package.path);
  return CheckJobOutputs({{"posterior_csv", request.posteriorCsv},
                          {"plot", request.plot},
                          {"save_experiment", request.saveExperiment}},
                         setup, false, packages);
}

}  // namespace

Result<std::unique_ptr<FitJob>> FitJob::Open(const Request& request, std::uint64_t seed,
                                             JobSetup setup) {
  if (Result<> distinct = CheckFitOutputs(request, setup); !distinct)
    return std::unexpected(distinct.error());
  Result<ObservedData> data = FitDataOf(request, setup.spelling);
  if (!data) return std::unexpected(std::move(data.error()));
  FitRequest fit = FitRequestOf(request, std::move(*data), seed);
  if (Result<> valid = CheckFit(fit); !valid) return std::unexpected(valid.error());
  return Open(request, std::move(fit), std::move(setup));
}

Result<std::unique_ptr<FitJob>> FitJob::Open(const Request& request, FitRequest fit,
                                             JobSetup setup) {
  if (Result<> distinct = CheckFitOutputs(request, setup); !distinct)
    return std::unexpected(distinct.error());
  auto job = std::make_unique<FitJob>(request, std::move(fit), std::move(setup));
  if (Result<> opened = job->OpenFiles(); !opened) return std::unexpected(opened.error());
  return job;
}

Result<> FitJob::OpenFiles() {
  const Request& r = request_;
  posteriorCsv_ = files_.Open(r.posteriorCsv);
  if (OutputFile* file = files_.Open(r.saveExperiment); file && file->Status())
    (void)file->Write(ExperimentText(r, fit_.seed, FolderOf(*r.saveExperiment)));
  plot_ = files_.Open(r.plot);
  // The package beside the posterior CSV, written once its columns are known.
  for (const DataPackageFile& package : DataPackagesOf({{"posterior", r.posteriorCsv, ""}}))
    package_ = files_.Open(package.path);
  if (setup_.toStdout && r.posteriorCsv != "-") files_.OpenStdout();
  return files_.Status();
}

Result<> FitJob::Run(const JobProgress& progress, const std::atomic<bool>& stop) {
  ProgressOf observer(progress);
  Result<FitResult> result = RunFit(fit_, observer, stop);
  if (!result) return std::unexpected(std::move(result.error()));
  Take(std::move(*result));
  return {};
}

void FitJob::Take(FitResult result) {
  result_ = std::move(result);
  posterior_ = PosteriorCsvText(fit_, *result_);
  summary_ = FitSummaryText(fit_, *result_);
}

Result<> FitJob::Finish() {
  if (posteriorCsv_ && !posteriorCsv_->Write(posterior_)) return files_.FailedWrite();
  if (package_) {
    const std::vector<DataPackageFile> packages =
        DataPackagesOf({{"posterior", request_.posteriorCsv, FirstLine(posterior_)}});
    std::string title = FirstLine(summary_);
    if (!title.empty()) title.pop_back();
    if (!package_->Write(
            FitDataPackageText(FitProvenance(fit_, setup_), packages.front().resources, title)))
      return files_.FailedWrite();
  }
  const std::string summary = request_.posteriorCsv == "-" ? "" : summary_;
  if (!plot_) return files_.Finish(summary);
  return files_.Finish(summary,
                       [&] { return WriteFitCharts(*plot_, *request_.plot, fit_, *result_); });
}

}  // namespace quillane
