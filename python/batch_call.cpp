/*
 * Runs a batch, or merges saved states, for a Python caller. Both calls check their input and open
 * their outputs first, do the long work with the interpreter lock released, and turn errors into
 * Python exceptions through Raise once the lock is held again. The outcome is filled last, after
 * the files are finished.
 */
#include "python/batch_call.h"

#include <Python.h>

#include <atomic>
#include <chrono>
#include <span>

#include "python/python_poll.h"
#include "quillane/job.h"
#include "quillane/output.h"

namespace quillane::python {
namespace py = pybind11;

namespace {

// The state's last step, then the file put in place; else the first error.
Result<> Written(OutputFile& file, Result<> written) {
  // Commit runs only if `written` succeeded; otherwise the target stays as it was.
  return Then(std::move(written), [&] { return file.Commit(); });
}

}  // namespace

// An empty path means there is no experiment file to list among the inputs.
JobSetup PythonSetup(const std::string& experiment, const std::string& experimentPath) {
  JobSetup setup{.spelling = Spelling::Keyword,
                 .toStdout = false,
                 .program = EngineProgram(),
                 .command = "",
                 .experiment = experiment,
                 .inputs = {},
                 .keepRuns = false};
  if (!experimentPath.empty()) setup.inputs.push_back({"the experiment file", experimentPath});
  return setup;
}

// Does not return, which is why callers use their result straight after it. Needs the interpreter
// lock. Usage becomes ValueError, an interrupt KeyboardInterrupt, and the rest a runtime_error,
// which pybind11 turns into RuntimeError.
void Raise(const Error& error) {
  if (error.kind == ErrorKind::Usage) {
    // The field refused, as the request layer names it, for a form or a notebook to point at.
    py::object refused = py::reinterpret_borrow<py::object>(PyExc_ValueError)(error.message);
    // Set to None when no field is known, so that Python code can read the attribute on each
    // refused request.
    refused.attr("field") = error.field.empty() ? py::none() : py::object(py::str(error.field));
    // The Python error must be set before the throw, as error_already_set picks up the pending
    // one.
    PyErr_SetObject(PyExc_ValueError, refused.ptr());
    throw py::error_already_set();
  }
  if (error.kind == ErrorKind::Interrupted) {
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw py::error_already_set();
  }
  throw std::runtime_error(error.message);
}

BatchOutcome RunBatchCall(const BatchCall& call) {
  const Request& request = call.request;
  Result<Batch> batch = BatchOf(request);
  if (!batch) Raise(batch.error());
  JobSetup setup = PythonSetup(call.experiment, call.experimentPath);
  setup.keepRuns = call.runsTable;
  Result<std::unique_ptr<BatchJob>> opened = BatchJob::Open(request, *batch, std::move(setup));
  if (!opened) Raise(opened.error());
  BatchJob& job = **opened;
  const ItemRange items = job.Items();
  // Shared by the poll and the run, so that a stop asked for on one side is seen by the other.
  std::atomic<bool> stop = false;
  PythonPoll poll(call.progress, items.Size(), stop);
  // Declared outside the block so that the result outlives it and is looked at with the lock held.
  std::optional<Result<>> ran;
  {
    py::gil_scoped_release released;
    ran.emplace(job.Run([&](std::uint64_t done) { poll.Tell(done); }, stop));
  }
  // Comes before the run's own result, so the caller gets the exception raised while polling and
  // not the error of a run cut short by it.
  if (poll.Raised()) throw std::move(*poll.Raised());
  if (!*ran) Raise(ran->error());
  // This last report can raise too, hence the second check, and job.Finish is reached only when it
  // did not.
  poll.Finish();
  if (poll.Raised()) throw std::move(*poll.Raised());
  if (Result<> finished = job.Finish(); !finished) Raise(finished.error());

  // The design and summary are taken before the points and runs are moved out of the job below.
  BatchOutcome outcome{job.Design(), batch->seed, batch->shard.has_value(), {}, job.Summary(),
                       {},           {}};
  // A shard's outcome leaves the points and their CSV empty.
  if (!outcome.shard) {
    outcome.points = std::move(job.Points());
    outcome.pointsCsv = PointsCsvText(outcome.design, outcome.points);
  }
  if (call.runsTable) outcome.runsCsv = std::move(job.Runs());
  return outcome;
}

BatchOutcome MergeCall(const std::vector<std::string>& states,
                       const std::optional<std::string>& state) {
  std::optional<OutputFile> stateFile;
  if (state) {
    // The state written is never one of those read.
    std::vector<NamedInput> inputs;
    for (const std::string& path : states) inputs.push_back({"the state", path});
    const NamedOutput output{"state", *state};
    if (Result<> distinct = CheckDistinctOutputs(std::span(&output, 1), inputs); !distinct)
      Raise(distinct.error());
    // Opened before the merge, so a state that cannot be written is refused before any merging. If
    // a later step raises, the file is dropped uncommitted and the target is left as it was.
    stateFile.emplace(*state);
    if (const Result<> opened = stateFile->Status(); !opened) Raise(opened.error());
  }
  std::optional<Result<MergedBatch>> merged;
  {
    py::gil_scoped_release released;
    // With a state to write, shards in a row merge into the state of those shards, as merge
    // --state does; the whole batch is needed for anything else.
    merged.emplace(MergeStates(states, state ? MergeOf::ShardsInARow : MergeOf::WholeBatch));
  }
  if (!*merged) Raise(merged->error());
  MergedBatch& batch = **merged;
  // The state is written while the batch still has its points; they are moved into the outcome
  // further down.
  if (stateFile)
    if (Result<> done = Written(*stateFile, WriteMergedState(*stateFile, batch)); !done)
      Raise(done.error());
  const bool whole = batch.Whole();
  BatchOutcome outcome{
      batch.design, batch.design.firstSeed, !whole, std::move(batch.points), {}, {}, {}};
  // For a partial merge the points are handed over but the report and CSV stay empty. They are
  // built from outcome.points, as batch.points has been moved from.
  if (whole) {
    outcome.summary = ReportText(outcome.design, outcome.points);
    outcome.pointsCsv = PointsCsvText(outcome.design, outcome.points);
  }
  return outcome;
}

}  // namespace quillane::python
