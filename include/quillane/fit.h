#pragma once

// Fitting the model to a researcher's data: the posterior of the free parameters by approximate
// Bayesian computation (sequential Monte Carlo), every simulated participant run on the lockstep
// kernel for the data's own design; and parameter recovery from simulated data sets. A fit's
// results depend on its request alone, not on its threads.
//
//   quillane::FitRequest fit;
//   fit.data = *quillane::ReadFitData("participants.csv", fit.design);
//   fit.free.push_back(*quillane::ReadFreeParameter("loss=0:1"));
//   fit.seed = 1;
//   quillane::FitObserver quiet;
//   std::atomic<bool> stop = false;
//   auto result = quillane::RunFit(fit, quiet, stop);
//   if (result) std::puts(quillane::FitSummaryText(fit, *result).c_str());

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "fit/abc_smc.h"
#include "fit/account_recovery.h"
#include "fit/calibration.h"
#include "fit/fit_warnings.h"
#include "fit/free_parameters.h"
#include "fit/model_choice.h"
#include "fit/observed_data.h"
#include "fit/recovery.h"
#include "model/model_parameters.h"

namespace quillane {

using fit::AccountPosterior;
using fit::CalibrationRequest;
using fit::CalibrationResult;
using fit::CanBeFree;
using fit::ChoicePopulation;
using fit::ComparedAccount;
using fit::CompareRecoveryRequest;
using fit::CompareRecoveryResult;
using fit::CompareRequest;
using fit::CompareResult;
using fit::FitEnd;
using fit::FitObserver;
using fit::FitRequest;
using fit::FitResult;
using fit::FitState;
using fit::FreeParameter;
using fit::GenerationRecord;
using fit::ObservedData;
using fit::ParameterSummary;
using fit::Population;
using fit::PredictiveCheck;
using fit::RecoveredParameter;
using fit::RecoveryRequest;
using fit::RecoveryResult;

// A per-participant CSV for the design's presented counts; a failure names the file, the line
// and the column.
Result<ObservedData> ReadFitData(const std::string& path, const ModelParameters& design);
// "a_desirable=M,a_undesirable=M,b_desirable=M,b_undesirable=M[,favours_a=P]" of N participants.
Result<ObservedData> ReadFitMeans(std::string_view text, std::uint64_t participants,
                                  const ModelParameters& design);
// NAME or NAME=LO:HI, as --free reads it.
Result<FreeParameter> ReadFreeParameter(std::string_view text);
// "desirable to A" and so on: what the summary calls a statistic.
std::string_view StatisticName(const PredictiveCheck& check);

// A usage error when the fit cannot run as asked.
Result<> CheckFit(const FitRequest& request);
// Runs the fit, or goes on from a state its observer was told of; interrupted when `stop` was
// set (from a signal handler or another thread).
Result<FitResult> RunFit(const FitRequest& request, FitObserver& observer,
                         const std::atomic<bool>& stop, const FitState* from = nullptr);
// A checkpoint's text: the request, then the state; and the state read back, refused (a usage
// error) for another request.
std::string FitCheckpointText(const FitRequest& request, const FitState& state);
Result<FitState> ReadFitCheckpoint(std::string_view text, const FitRequest& request);
// Simulates data sets from the truth and fits each.
Result<RecoveryResult> RunRecovery(const RecoveryRequest& request, FitObserver& observer,
                                   const std::atomic<bool>& stop);

// Fits the accounts together and weighs them against each other (fit/model_choice.h).
Result<CompareResult> RunCompare(const CompareRequest& request, FitObserver& observer,
                                 const std::atomic<bool>& stop);
// Simulates data sets from each account and compares the accounts on each.
Result<CompareRecoveryResult> RunCompareRecovery(const CompareRecoveryRequest& request,
                                                 FitObserver& observer,
                                                 const std::atomic<bool>& stop);
// Draws truths from the prior, simulates data from each and fits it (simulation-based
// calibration); and the table `quillane-sim calibrate` prints.
Result<CalibrationResult> RunCalibration(const CalibrationRequest& request, FitObserver& observer,
                                         const std::atomic<bool>& stop);
std::string CalibrationSummaryText(const CalibrationRequest& request,
                                   const CalibrationResult& result);

// Hears the fits of a recovery or a calibration one after another, each counting its simulations
// from 0 again, and tells `progress` the simulations of them all so far.
class RepeatedFitsProgress final : public FitObserver {
 public:
  explicit RepeatedFitsProgress(std::function<void(std::uint64_t)> progress)
      : progress_(std::move(progress)) {}
  void Progress(std::uint64_t simulations) override {
    if (simulations < last_) before_ += last_;
    last_ = simulations;
    progress_(before_ + simulations);
  }

 private:
  std::function<void(std::uint64_t)> progress_;
  std::uint64_t before_ = 0, last_ = 0;
};

// Mean, median, sd and 95 % interval of each free parameter in a population, as a generation is
// summarised while the fit goes on.
std::vector<ParameterSummary> SummarisePosterior(const FitRequest& request,
                                                 const Population& population);

// The summary quillane-sim fit prints, the posterior CSV it writes and recover's table.
std::string FitSummaryText(const FitRequest& request, const FitResult& result);
std::string PosteriorCsvText(const FitRequest& request, const FitResult& result);
// The generations and the predictive check as CSV, every number exact.
std::string GenerationsCsvText(const FitResult& result);
std::string PredictiveCsvText(const FitResult& result);
std::string RecoveryText(const RecoveryRequest& request, const RecoveryResult& result);
// The summary quillane-sim compare prints, its posterior CSV and recover --compare's table.
std::string CompareSummaryText(const CompareRequest& request, const CompareResult& result);
std::string ComparePosteriorCsvText(const CompareRequest& request, const CompareResult& result);
std::string CompareRecoveryText(const CompareRecoveryRequest& request,
                                const CompareRecoveryResult& result);

}  // namespace quillane
