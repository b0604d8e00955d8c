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

JobSetup RSetup(const Request& request) {
  JobSetup setup;
  setup.spelling = Spelling::Keyword;
  setup.program = EngineProgram();
  if (request.data) setup.inputs.push_back({"the fit's data", *request.data});
  return setup;
}

Rcpp::List Generations(const FitResult& result) {
  const auto rows = static_cast<R_xlen_t>(result.generations.size());
  Rcpp::NumericVector index(rows), tolerance(rows), acceptance(rows), effective(rows),
      simulations(rows);
  for (R_xlen_t i = 0; i < rows; ++i) {
    const GenerationRecord& g = result.generations[i];
    index[i] = g.index;
    tolerance[i] = g.tolerance;
    acceptance[i] = g.acceptanceRate;
    effective[i] = g.effectiveSize;
    simulations[i] = static_cast<double>(g.simulations);
  }
  return Frame(
      Rcpp::List::create(Rcpp::Named("generation") = index, Rcpp::Named("tolerance") = tolerance,
                         Rcpp::Named("acceptance_rate") = acceptance,
                         Rcpp::Named("effective_size") = effective,
                         Rcpp::Named("simulations") = simulations),
      rows);
}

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
    inside[i] = check.Inside();
  }
  return Frame(Rcpp::List::create(Rcpp::Named("statistic") = statistic,
                                  Rcpp::Named("observed") = observed, Rcpp::Named("low") = low,
                                  Rcpp::Named("high") = high, Rcpp::Named("inside") = inside),
               rows);
}

}  // namespace

Result<SEXP> RunFitCall(const FitCall& call) {
  if (Result<> checked = CheckFitRequest(call.request, Spelling::Keyword); !checked)
    return PassOn(checked);
  Result<std::unique_ptr<FitJob>> opened =
      FitJob::Open(call.request, call.request.seed.value_or(0), RSetup(call.request));
  if (!opened) return PassOn(opened);
  FitJob& job = **opened;
  std::atomic<bool> stop = false;
  RPoll poll(call.progress, job.Budget(), stop);
  const Result<> ran = job.Run([&](std::uint64_t simulations) { poll.Tell(simulations); }, stop);
  if (poll.Stopped()) return InterruptedError();
  if (!ran) return PassOn(ran);
  if (!poll.Finish()) return InterruptedError();
  if (Result<> finished = job.Finish(); !finished) return PassOn(finished);
  // The fits of each participant: their table, and their posteriors with a participant column.
  if (job.Each())
    return Rcpp::List::create(
        Rcpp::Named("seed") = SeedValue(job.Fit().seed), Rcpp::Named("summary") = job.Summary(),
        Rcpp::Named("posterior") = CsvFrame(job.PosteriorCsv()),
        Rcpp::Named("posterior_csv") = job.PosteriorCsv(), Rcpp::Named("each") = true);
  return Rcpp::List::create(Rcpp::Named("seed") = SeedValue(job.Fit().seed),
                            Rcpp::Named("summary") = job.Summary(),
                            Rcpp::Named("posterior") = CsvFrame(job.PosteriorCsv()),
                            Rcpp::Named("posterior_csv") = job.PosteriorCsv(),
                            Rcpp::Named("generations") = Generations(job.Fitted()),
                            Rcpp::Named("predictive") = Predictive(job.Fitted()));
}

}  // namespace quillane::r
