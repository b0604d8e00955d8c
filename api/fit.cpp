/*
 * Offers the fitting functions of the public interface, nearly all by passing their arguments
 * straight to namespace fit. A fit starts from data read by ReadFitData or ReadFitMeans, is
 * checked by CheckFit and run by RunFit, and its result then goes to the functions that make text
 * of it. The state of a run can be saved with FitCheckpointText, read back with ReadFitCheckpoint
 * and handed to RunFit to go on from. ClassFiguresOf and SummarisePosterior do a calculation of
 * their own here.
 */
#include "quillane/fit.h"

#include "batch/batch_statistics.h"
#include "fit/compare_text.h"
#include "fit/fit_checkpoint.h"
#include "fit/fit_text.h"
#include "fit/posterior_summary.h"

namespace quillane {

Result<ObservedData> ReadFitData(const std::string& path, const ModelParameters& design,
                                 std::vector<ObservedData>* each) {
  return fit::ReadParticipantFile(path, design, each);
}

Result<ObservedData> ReadFitMeans(std::string_view text, std::uint64_t participants,
                                  const ModelParameters& design) {
  return fit::ReadObservedMeans(text, participants, design);
}

ClassFigures ClassFiguresOf(const ObservedData& group, const ModelParameters& design) {
  // undesirable adds up the counts of both groups in the design, while undesirableToB is a mean
  // taken from the observed data; the two must describe the same experiment for the share to make
  // sense.
  ClassFigures figures{.participants = group.participants,
                       .undesirable = design.a_undesirable + design.b_undesirable,
                       .undesirableToB = group.meanCounts[BUndesirableCell],
                       .shareToB = std::nullopt,
                       .meanPhi = group.meanPhi,
                       .favoursA = group.favoursA};
  // With no undesirable items there is nothing to divide by and the share stays empty. With 4 and
  // 2 of them and a mean count of 2.1, it is 2.1 / 6 = 0.35.
  if (figures.undesirable > 0) figures.shareToB = figures.undesirableToB / figures.undesirable;
  return figures;
}

Result<FreeParameter> ReadFreeParameter(std::string_view text) {
  return fit::ParseFreeParameter(text);
}

std::string_view StatisticName(const PredictiveCheck& check) {
  return fit::StatisticName(check.kind);
}

Result<> CheckFit(const FitRequest& request) {
  return fit::CheckRequest(request);
}

// A null from starts the fit afresh; FitJob passes a state only when it has read one from a
// checkpoint.
Result<FitResult> RunFit(const FitRequest& request, FitObserver& observer,
                         const std::atomic<bool>& stop, const FitState* from) {
  return fit::Estimate(request, observer, stop, from);
}

std::string FitCheckpointText(const FitRequest& request, const FitState& state) {
  return fit::CheckpointText(request, state);
}

// The request must be that of the fit being continued, as the state is read against it.
Result<FitState> ReadFitCheckpoint(std::string_view text, const FitRequest& request) {
  return fit::ReadCheckpoint(text, request);
}

// The rows hold the data of each participant, and the request the settings they share; FitJob
// builds that request on the first row.
Result<EachResult> RunEachFit(const FitRequest& request, std::span<const ObservedData> rows,
                              FitObserver& observer, const std::atomic<bool>& stop) {
  return fit::EstimateEach(request, rows, observer, stop);
}

std::string EachSummaryText(const FitRequest& request, const EachResult& result) {
  return fit::EachText(request, result);
}

Result<RecoveryResult> RunRecovery(const RecoveryRequest& request, FitObserver& observer,
                                   const std::atomic<bool>& stop) {
  return fit::Recover(request, observer, stop);
}

Result<CompareResult> RunCompare(const CompareRequest& request, FitObserver& observer,
                                 const std::atomic<bool>& stop) {
  return fit::Compare(request, observer, stop);
}

Result<CompareRecoveryResult> RunCompareRecovery(const CompareRecoveryRequest& request,
                                                 FitObserver& observer,
                                                 const std::atomic<bool>& stop) {
  return fit::RecoverAccounts(request, observer, stop);
}

std::vector<ParameterSummary> SummarisePosterior(const FitRequest& request,
                                                 const Population& population) {
  const std::size_t dims = request.free.size();
  std::vector<ParameterSummary> summaries;
  for (std::size_t d = 0; d < dims; ++d) {
    // Sized by the weights, so that each value of the column is paired with the weight of its
    // particle.
    std::vector<double> column(population.weights.size());
    // The values lie particle by particle, dims to each: with 3 free parameters, parameter 1 of
    // particle 2 is at 2 * 3 + 1 = 7. The request must therefore be the one the population was
    // made with, or the columns would mix parameters.
    for (std::size_t i = 0; i < column.size(); ++i) column[i] = population.values[i * dims + d];
    summaries.push_back(fit::Summarise(column, population.weights));
  }
  return summaries;
}

std::string FitSummaryText(const FitRequest& request, const FitResult& result) {
  return fit::SummaryText(request, result);
}

std::string PosteriorCsvText(const FitRequest& request, const FitResult& result) {
  return fit::PosteriorCsv(request, result);
}

Result<CalibrationResult> RunCalibration(const CalibrationRequest& request, FitObserver& observer,
                                         const std::atomic<bool>& stop) {
  return fit::Calibrate(request, observer, stop);
}

std::string CalibrationSummaryText(const CalibrationRequest& request,
                                   const CalibrationResult& result) {
  return fit::CalibrationText(request, result);
}

std::string GenerationsCsvText(const FitResult& result) {
  return fit::GenerationsCsv(result);
}

std::string PredictiveCsvText(const FitResult& result) {
  return fit::PredictiveCsv(result);
}

std::string RecoveryText(const RecoveryRequest& request, const RecoveryResult& result) {
  return fit::RecoveryTable(request, result);
}

std::string CompareSummaryText(const CompareRequest& request, const CompareResult& result) {
  // The fit:: is needed, as the function here has the same name and arguments and would otherwise
  // call itself.
  return fit::CompareSummaryText(request, result);
}

std::string ComparePosteriorCsvText(const CompareRequest& request, const CompareResult& result) {
  return fit::ComparePosteriorCsv(request, result);
}

std::string CompareRecoveryText(const CompareRecoveryRequest& request,
                                const CompareRecoveryResult& result) {
  return fit::CompareRecoveryTable(request, result);
}

}  // namespace quillane
