/*
 * Runs a calibration, a fit or a comparison for Python and returns its texts and lists. Each call
 * checks the request, then runs the engine without the GIL while a PythonPoll takes the GIL back
 * for short moments to report progress and notice Ctrl-C. An exception caught by the poll goes
 * before the engine's own error, and every failure leaves as a Python exception. Fits and
 * comparisons share RunPolled, which puts outputs in place only after the last progress call went
 * well.
 */
#include "python/fit_call.h"

#include <atomic>
#include <charconv>

#include "python/batch_call.h"
#include "python/python_poll.h"
#include "quillane/fit.h"
#include "quillane/job.h"
#include "quillane/output.h"

namespace quillane::python {
namespace py = pybind11;

namespace {

// Runs an opened job (a fit or a comparison) without the GIL, its progress polled against its
// simulation budget, and puts its outputs in place.
template <class Job>
void RunPolled(Job& job, const py::object& progress, std::uint64_t budget) {
  // The poll sets this flag when Python raises, and the job watches it to end early. The poll
  // holds a reference to it, so it is declared first.
  std::atomic<bool> stop = false;
  PythonPoll poll(progress, budget, stop);
  std::optional<Result<>> ran;
  {
    // Inside this scope Python may be reached only through Tell, which takes the GIL itself.
    py::gil_scoped_release released;
    ran.emplace(job.Run([&](std::uint64_t simulations) { poll.Tell(simulations); }, stop));
  }
  // Looked at before the job's result, so that Ctrl-C comes out as KeyboardInterrupt whatever the
  // stopped job returned.
  if (poll.Raised()) throw std::move(*poll.Raised());
  if (!*ran) Raise(ran->error());
  poll.Finish();
  // Finish has called the callback once more, with the full budget even if fewer simulations ran,
  // and that call can raise too. job.Finish has not run yet, so the outputs are then not put in
  // place.
  if (poll.Raised()) throw std::move(*poll.Raised());
  if (Result<> finished = job.Finish(); !finished) Raise(finished.error());
}

// A number to the last bit, in its shortest form, as the other tables give them.
std::string Exact(double value) {
  // The shortest exact form of a double takes at most 24 characters, as -2.2250738585072014e-308
  // does, so the buffer cannot run out and the error code needs no look.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating null, so the end has to be given.
  return {text, written.ptr};
}

// Rows go parameter by parameter, with the levels inside. The names come from request.free and the
// numbers from result.parameters by the same index, so the two must keep one order.
std::string CoverageCsv(const CalibrationRequest& request, const CalibrationResult& result) {
  std::string csv = "parameter,level,coverage,low,high\n";
  for (std::size_t p = 0; p < result.parameters.size(); ++p) {
    const fit::CalibratedParameter& calibrated = result.parameters[p];
    for (std::size_t l = 0; l < fit::CoverageLevels.size(); ++l)
      csv += std::string(request.free[p].parameter->name) + ',' + Exact(fit::CoverageLevels[l]) +
             ',' + Exact(calibrated.coverage[l]) + ',' + Exact(calibrated.low[l]) + ',' +
             Exact(calibrated.high[l]) + '\n';
  }
  return csv;
}

}  // namespace

CalibrateOutcome RunCalibrateCall(const FitCall& call) {
  const Request& asked = call.request;
  if (Result<> checked = CheckCalibrationRequest(asked, Spelling::Keyword); !checked)
    Raise(checked.error());
  const CalibrationRequest request = CalibrationRequestOf(asked, asked.seed.value_or(0));
  // The steps of RunPolled are repeated here because a calibration is a plain function call, with
  // no job to open and no outputs to put in place.
  std::atomic<bool> stop = false;
  // The total is the budget of one fit times the repeats: 50000 simulations and 20 repeats give
  // 1000000.
  PythonPoll poll(call.progress,
                  request.maxSimulations * static_cast<std::uint64_t>(request.repeats), stop);
  RepeatedFitsProgress observer([&](std::uint64_t simulations) { poll.Tell(simulations); });
  std::optional<Result<CalibrationResult>> ran;
  {
    py::gil_scoped_release released;
    ran.emplace(RunCalibration(request, observer, stop));
  }
  if (poll.Raised()) throw std::move(*poll.Raised());
  if (!*ran) Raise(ran->error());
  poll.Finish();
  if (poll.Raised()) throw std::move(*poll.Raised());
  return {request.seed, CalibrationSummaryText(request, **ran), CoverageCsv(request, **ran)};
}

FitOutcome RunFitCall(const FitCall& call) {
  const Request& asked = call.request;
  if (Result<> checked = CheckFitRequest(asked, Spelling::Keyword); !checked)
    Raise(checked.error());
  JobSetup setup = PythonSetup(call.experiment, call.experimentPath);
  if (asked.data) setup.inputs.push_back({"the fit's data", *asked.data});
  Result<std::unique_ptr<FitJob>> opened =
      FitJob::Open(asked, asked.seed.value_or(0), std::move(setup));
  if (!opened) Raise(opened.error());
  FitJob& job = **opened;
  RunPolled(job, call.progress, job.Fit().maxSimulations);
  const FitResult& result = job.Fitted();
  std::vector<std::string> warnings = result.notes;
  warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
  // The last member, each, is not listed and so keeps its default of false.
  return {job.Fit().seed,
          job.Summary(),
          job.PosteriorCsv(),
          GenerationsCsvText(result),
          PredictiveCsvText(result),
          std::move(warnings)};
}

CompareOutcome RunCompareCall(const FitCall& call) {
  const Request& asked = call.request;
  if (Result<> checked = CheckCompareRequest(asked, Spelling::Keyword); !checked)
    Raise(checked.error());
  JobSetup setup = PythonSetup(call.experiment, call.experimentPath);
  if (asked.data) setup.inputs.push_back({"the comparison's data", *asked.data});
  Result<std::unique_ptr<CompareJob>> opened =
      CompareJob::Open(asked, asked.seed.value_or(0), std::move(setup));
  if (!opened) Raise(opened.error());
  CompareJob& job = **opened;
  RunPolled(job, call.progress, job.Compared().maxSimulations);
  // The three lists start empty and grow together below, so that one index means the same account
  // in all of them.
  CompareOutcome outcome{job.Compared().seed, job.Summary(), job.PosteriorCsv(), {}, {}, {}};
  for (std::size_t m = 0; m < job.Compared().accounts.size(); ++m) {
    outcome.accounts.emplace_back(InfoOf(job.Compared().accounts[m].design.account).name);
    outcome.probabilities.push_back(job.Outcome().accounts[m].probability);
    outcome.errors.push_back(job.Outcome().accounts[m].error);
  }
  return outcome;
}

}  // namespace quillane::python
