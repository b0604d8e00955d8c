#include "python/fit_call.h"

#include <atomic>

#include "python/batch_call.h"
#include "python/python_poll.h"
#include "quillane/fit.h"
#include "quillane/output.h"

namespace quillane::python {
namespace py = pybind11;

namespace {

class PythonFitObserver final : public FitObserver {
 public:
  explicit PythonFitObserver(PythonPoll& poll) : poll_(poll) {}
  void Progress(std::uint64_t simulations) override { poll_.Tell(simulations); }

 private:
  PythonPoll& poll_;
};

FitRequest FitOf(const Request& request) {
  if (Result<> checked = CheckFitRequest(request, Spelling::Keyword); !checked)
    Raise(checked.error());
  Result<ObservedData> data = FitDataOf(request, Spelling::Keyword);
  if (!data) Raise(data.error());
  FitRequest fit = FitRequestOf(request, std::move(*data), request.seed.value_or(0));
  if (Result<> valid = CheckFit(fit); !valid) Raise(valid.error());
  return fit;
}

}  // namespace

FitOutcome RunFitCall(const FitCall& call) {
  const Request* asked = &call.request;
  const FitRequest request = FitOf(*asked);
  // The posterior's file, when asked for, created before the fit and put in place after it.
  std::optional<OutputFile> posterior;
  if (asked->posteriorCsv) posterior.emplace(*asked->posteriorCsv);
  if (posterior)
    if (const Result<> opened = posterior->Status(); !opened) Raise(opened.error());
  std::atomic<bool> stop = false;
  PythonPoll poll(call.progress, request.maxSimulations, stop);
  PythonFitObserver observer(poll);
  std::optional<Result<FitResult>> result;
  {
    py::gil_scoped_release released;
    result.emplace(RunFit(request, observer, stop));
  }
  if (poll.Raised()) throw std::move(*poll.Raised());
  if (!*result) Raise(result->error());
  poll.Finish();
  if (poll.Raised()) throw std::move(*poll.Raised());
  const std::string posteriorCsv = PosteriorCsvText(request, **result);
  if (posterior)
    if (const Result<> written =
            Then(posterior->Write(posteriorCsv), [&] { return posterior->Commit(); });
        !written)
      Raise(written.error());
  return {request.seed, FitSummaryText(request, **result), posteriorCsv};
}

}  // namespace quillane::python
