/*
 * Runs a fit or a calibration for R and returns the results as lists and data frames. Both calls
 * check the request, run the engine under an RPoll that can stop it, and look for an interrupt
 * before they look at the engine's error. A fit is a job whose Finish puts its outputs in place; a
 * calibration is a plain function call with no such step. The table helpers fill one R vector per
 * column and give them to Frame with the number of rows.
 */
#include "r/src/r_fit.h"

#include <atomic>
#include <optional>

#include "quillane/fit.h"
#include "quillane/job.h"
#include "quillane/output.h"
#include "r/src/r_poll.h"
#include "r/src/r_reply.h"
#include "r/src/r_tables.h"

namespace quillane::r {
namespace {

// Messages name the options by keyword, as R users write them. The data file is listed as an input
// only if the request names one.
JobSetup RSetup(const Request& request) {
  JobSetup setup;
  setup.spelling = Spelling::Keyword;
  setup.program = EngineProgram();
  if (request.data) setup.inputs.push_back({"the fit's data", *request.data});
  return setup;
}

Rcpp::List Generations(const FitResult& result) {
  // R_xlen_t is R's own signed type for vector lengths. With no generations the columns are empty
  // and Frame is told 0 rows.
  const auto rows = static_cast<R_xlen_t>(result.generations.size());
  Rcpp::NumericVector index(rows), tolerance(rows), acceptance(rows), effective(rows),
      simulations(rows);
  for (R_xlen_t i = 0; i < rows; ++i) {
    const GenerationRecord& g = result.generations[i];
    index[i] = g.index;
    tolerance[i] = g.tolerance;
    acceptance[i] = g.acceptanceRate;
    effective[i] = g.effectiveSize;
    // Base R has no 64-bit integer, so the count goes over as a double, which is exact up to 2^53,
    // about 9.0e15.
    simulations[i] = static_cast<double>(g.simulations);
  }
  return Frame(
      Rcpp::List::create(Rcpp::Named("generation") = index, Rcpp::Named("tolerance") = tolerance,
                         Rcpp::Named("acceptance_rate") = acceptance,
                         Rcpp::Named("effective_size") = effective,
                         Rcpp::Named("simulations") = simulations),
      rows);
}

// One row per check, in the order of the result; the vectors are filled by the same index, so a
// row always describes one check.
Rcpp::List Predictive(const FitResult& result) {
  const auto rows = static_cast<R_xlen_t>(result.checks.size());
  Rcpp::CharacterVector statistic(rows);
  Rcpp::NumericVector observed(rows), low(rows), high(rows);
  Rcpp::LogicalVector inside(rows);
  for (R_xlen_t i = 0; i < rows; ++i) {
    const PredictiveCheck& check = result.checks[i];
    statistic[i] = std::string(StatisticName(check));
    observed[i] = check.observed;
    low[i] = check.low;
    high[i] = check.high;
    // Asked of the check and not worked out from low and high here, so that the table cannot
    // differ from the engine on a value that lies on a bound.
    inside[i] = check.Inside();
  }
  return Frame(Rcpp::List::create(Rcpp::Named("statistic") = statistic,
                                  Rcpp::Named("observed") = observed, Rcpp::Named("low") = low,
                                  Rcpp::Named("high") = high, Rcpp::Named("inside") = inside),
               rows);
}

// The summary's notes and warnings in words, as a character vector.
Rcpp::CharacterVector Warnings(const FitResult& result) {
  // Notes go before warnings, the order the Python call uses too. With neither, the result is an
  // empty vector and not NULL.
  Rcpp::CharacterVector warnings;
  for (const std::string& note : result.notes) warnings.push_back(note);
  for (const std::string& warning : result.warnings) warnings.push_back(warning);
  return warnings;
}

// One row per free parameter and level: the share of fits covered, with its 95 % interval.
Rcpp::List Coverage(const CalibrationRequest& request, const CalibrationResult& result) {
  const std::size_t levels = fit::CoverageLevels.size();
  const auto rows = static_cast<R_xlen_t>(result.parameters.size() * levels);
  Rcpp::CharacterVector parameter(rows);
  Rcpp::NumericVector level(rows), coverage(rows), low(rows), high(rows);
  for (std::size_t p = 0; p < result.parameters.size(); ++p)
    for (std::size_t l = 0; l < levels; ++l) {
      // Rows are grouped by parameter. If there were 3 levels, parameter 1 at level 2 would go to
      // row 1 * 3 + 2 = 5, counted from 0, and no two pairs share a row.
      const auto row = static_cast<R_xlen_t>(p * levels + l);
      // The name comes from the request and the numbers from the result by the same p, so both
      // must list the free parameters in one order.
      parameter[row] = std::string(request.free[p].parameter->name);
      level[row] = fit::CoverageLevels[l];
      coverage[row] = result.parameters[p].coverage[l];
      low[row] = result.parameters[p].low[l];
      high[row] = result.parameters[p].high[l];
    }
  return Frame(Rcpp::List::create(Rcpp::Named("parameter") = parameter,
                                  Rcpp::Named("level") = level, Rcpp::Named("coverage") = coverage,
                                  Rcpp::Named("low") = low, Rcpp::Named("high") = high),
               rows);
}

}  // namespace

Result<SEXP> RunCalibrateCall(const FitCall& call) {
  if (Result<> checked = CheckCalibrationRequest(call.request, Spelling::Keyword); !checked)
    return PassOn(checked);
  // Built only after the check has passed. A missing seed becomes 0, and the seed used is given
  // back in the list.
  const CalibrationRequest request =
      CalibrationRequestOf(call.request, call.request.seed.value_or(0));
  std::atomic<bool> stop = false;
  // Progress is counted over all the fits together: a budget of 50000 simulations and 20 repeats
  // make a total of 1000000.
  RPoll poll(call.progress, request.maxSimulations * static_cast<std::uint64_t>(request.repeats),
             stop);
  RepeatedFitsProgress observer([&](std::uint64_t simulations) { poll.Tell(simulations); });
  const Result<CalibrationResult> ran = RunCalibration(request, observer, stop);
  // An interrupt goes first, so that a stopped calibration is not reported as a failed one.
  if (poll.Stopped()) return InterruptedError();
  if (!ran) return PassOn(ran);
  // The closing progress call may be interrupted as well, and the finished result is then dropped.
  if (!poll.Finish()) return InterruptedError();
  return Rcpp::List::create(Rcpp::Named("seed") = SeedValue(request.seed),
                            Rcpp::Named("summary") = CalibrationSummaryText(request, *ran),
                            Rcpp::Named("coverage") = Coverage(request, *ran));
}

Result<SEXP> RunFitCall(const FitCall& call) {
  if (Result<> checked = CheckFitRequest(call.request, Spelling::Keyword); !checked)
    return PassOn(checked);
  // The job is opened before the poll is made, because the poll's total is the budget that the
  // opened job reports.
  Result<std::unique_ptr<FitJob>> opened =
      FitJob::Open(call.request, call.request.seed.value_or(0), RSetup(call.request));
  if (!opened) return PassOn(opened);
  FitJob& job = **opened;
  // An atomic cannot be copied, so the poll and the job work on this one flag: the first sets it
  // and the second ends early.
  std::atomic<bool> stop = false;
  RPoll poll(call.progress, job.Fit().maxSimulations, stop);
  const Result<> ran = job.Run([&](std::uint64_t simulations) { poll.Tell(simulations); }, stop);
  if (poll.Stopped()) return InterruptedError();
  if (!ran) return PassOn(ran);
  if (!poll.Finish()) return InterruptedError();
  // Reached only when neither the run nor the last progress call was interrupted, so an
  // interrupted fit returns without its outputs put in place.
  if (Result<> finished = job.Finish(); !finished) return PassOn(finished);
  // The posterior is given twice from the same text, as a data frame to work with and as the CSV
  // itself.
  return Rcpp::List::create(Rcpp::Named("seed") = SeedValue(job.Fit().seed),
                            Rcpp::Named("summary") = job.Summary(),
                            Rcpp::Named("posterior") = CsvFrame(job.PosteriorCsv()),
                            Rcpp::Named("posterior_csv") = job.PosteriorCsv(),
                            Rcpp::Named("generations") = Generations(job.Fitted()),
                            Rcpp::Named("predictive") = Predictive(job.Fitted()),
                            Rcpp::Named("warnings") = Warnings(job.Fitted()));
}

}  // namespace quillane::r
