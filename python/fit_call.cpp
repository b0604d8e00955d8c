#include "python/fit_call.h"

#include <atomic>

#include "python/batch_call.h"
#include "python/python_poll.h"
#include "quillane/fit.h"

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

FitRequest RequestOf(const FitCall& call) {
  Result<ModelParameters> design = DesignOf(call.parameters);
  if (!design) Raise(design.error());
  FitRequest request;
  request.design = *design;
  for (const std::string& text : call.free) {
    Result<FreeParameter> free = ReadFreeParameter(text);
    if (!free) Raise(free.error());
    // The prior, not a set value, gives a free parameter its values.
    for (const auto& [name, value] : call.parameters)
      if (name == free->parameter->name) Raise(UsageError(name + " is both free and set").error());
    request.free.push_back(*free);
  }
  Result<ObservedData> data = call.observed
                                  ? ReadFitMeans(*call.observed, call.participants, request.design)
                                  : ReadFitData(*call.data, request.design);
  if (!data) Raise(data.error());
  request.data = std::move(*data);
  request.seed = call.seed;
  request.threads = call.threads;
  if (call.particles) request.particles = *call.particles;
  if (call.maxSimulations) request.maxSimulations = *call.maxSimulations;
  if (Result<> valid = CheckFit(request); !valid) Raise(valid.error());
  return request;
}

}  // namespace

FitOutcome RunFitCall(const FitCall& call) {
  const FitRequest request = RequestOf(call);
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
  return {call.seed, FitSummaryText(request, **result), PosteriorCsvText(request, **result)};
}

}  // namespace quillane::python
