#include "r/src/r_fit.h"

#include <atomic>
#include <optional>

#include "quillane/fit.h"
#include "quillane/output.h"
#include "r/src/r_poll.h"
#include "r/src/r_reply.h"
#include "r/src/r_tables.h"

namespace quillane::r {
namespace {

class RFitObserver final : public FitObserver {
 public:
  explicit RFitObserver(RPoll& poll) : poll_(poll) {}
  void Progress(std::uint64_t simulations) override { poll_.Tell(simulations); }

 private:
  RPoll& poll_;
};

Result<FitRequest> FitOf(const Request& request) {
  if (Result<> checked = CheckFitRequest(request, Spelling::Keyword); !checked)
    return PassOn(checked);
  Result<ObservedData> data = FitDataOf(request, Spelling::Keyword);
  if (!data) return PassOn(data);
  FitRequest fit = FitRequestOf(request, std::move(*data), request.seed.value_or(0));
  if (Result<> valid = CheckFit(fit); !valid) return PassOn(valid);
  return fit;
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
  const Result<FitRequest> request = FitOf(call.request);
  if (!request) return PassOn(request);
  // The posterior's file, when asked for, created before the fit and put in place after it.
  std::optional<OutputFile> posterior;
  if (call.request.posteriorCsv) posterior.emplace(*call.request.posteriorCsv);
  if (posterior)
    if (Result<> opened = posterior->Status(); !opened) return PassOn(opened);
  std::atomic<bool> stop = false;
  RPoll poll(call.progress, request->maxSimulations, stop);
  RFitObserver observer(poll);
  const Result<FitResult> result = RunFit(*request, observer, stop);
  if (poll.Stopped()) return InterruptedError();
  if (!result) return PassOn(result);
  if (!poll.Finish()) return InterruptedError();
  const std::string posteriorCsv = PosteriorCsvText(*request, *result);
  if (posterior)
    if (Result<> written =
            Then(posterior->Write(posteriorCsv), [&] { return posterior->Commit(); });
        !written)
      return PassOn(written);
  return Rcpp::List::create(Rcpp::Named("seed") = SeedValue(request->seed),
                            Rcpp::Named("summary") = FitSummaryText(*request, *result),
                            Rcpp::Named("posterior") = CsvFrame(posteriorCsv),
                            Rcpp::Named("posterior_csv") = posteriorCsv,
                            Rcpp::Named("generations") = Generations(*result),
                            Rcpp::Named("predictive") = Predictive(*result));
}

}  // namespace quillane::r
