/*
 * Runs a comparison as a job in three steps: Open checks the outputs, the data and the request
 * before an output file is opened, Run computes the result and holds its CSV and summary as text,
 * and Finish writes them out. Finish needs a Run that succeeded, since the chart callback
 * dereferences result_.
 */
#include "job_outputs.h"
#include "quillane/charts.h"
#include "quillane/job.h"

namespace quillane {
// files_ takes cancel from setup_, as setup has been moved from by then; setup_ must therefore be
// declared before files_.
CompareJob::CompareJob(const Request& request, CompareRequest compare, JobSetup setup)
    : request_(request),
      compare_(std::move(compare)),
      setup_(std::move(setup)),
      files_(setup_.cancel) {}

Result<std::unique_ptr<CompareJob>> CompareJob::Open(const Request& request, std::uint64_t seed,
                                                     JobSetup setup) {
  if (Result<> distinct = CheckJobOutputs(
          {{"posterior_csv", request.posteriorCsv}, {"plot", request.plot}}, setup, false, {});
      !distinct)
    return std::unexpected(distinct.error());
  Result<ObservedData> data = FitDataOf(request, setup.spelling);
  if (!data) return std::unexpected(std::move(data.error()));
  CompareRequest compare = CompareRequestOf(request, std::move(*data), seed);
  if (Result<> valid = fit::CheckCompare(compare); !valid) return std::unexpected(valid.error());
  auto job = std::make_unique<CompareJob>(request, std::move(compare), std::move(setup));
  if (Result<> opened = job->OpenFiles(); !opened) return std::unexpected(opened.error());
  return job;
}

Result<> CompareJob::OpenFiles() {
  posteriorCsv_ = files_.Open(request_.posteriorCsv);
  plot_ = files_.Open(request_.plot);
  // The summary needs standard output opened for it, unless the posterior CSV is "-" and goes
  // there itself.
  if (setup_.toStdout && request_.posteriorCsv != "-") files_.OpenStdout();
  return files_.Status();
}

Result<> CompareJob::Run(const JobProgress& progress, const std::atomic<bool>& stop) {
  ProgressOf observer(progress);
  Result<CompareResult> result = RunCompare(compare_, observer, stop);
  if (!result) return std::unexpected(std::move(result.error()));
  result_ = std::move(*result);
  posterior_ = ComparePosteriorCsvText(compare_, *result_);
  summary_ = CompareSummaryText(compare_, *result_);
  return {};
}

Result<> CompareJob::Finish() {
  if (posteriorCsv_ && !posteriorCsv_->Write(posterior_)) return files_.FailedWrite();
  // Left empty when the CSV goes to standard output, so that the two texts do not mix.
  const std::string summary = request_.posteriorCsv == "-" ? "" : summary_;
  if (!plot_) return files_.Finish(summary);
  return files_.Finish(
      summary, [&] { return WriteCompareCharts(*plot_, *request_.plot, compare_, *result_); });
}

}  // namespace quillane
