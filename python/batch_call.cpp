#include "python/batch_call.h"

#include <Python.h>

#include <atomic>
#include <chrono>
#include <span>

#include "python/batch_files.h"
#include "python/python_poll.h"
#include "quillane/output.h"

namespace quillane::python {
namespace py = pybind11;

namespace {

// The rows of --csv when asked for, the state file when one is written, and the poll.
class PythonObserver final : public RunRowsWriter {
 public:
  PythonObserver(const BatchDesign& design, ItemRange items, ByteSink* csv, StateWriter* state,
                 const OutputFile* stateFile, PythonPoll& poll)
      : RunRowsWriter(design, items, csv, nullptr),
        state_(state),
        stateFile_(stateFile),
        poll_(poll) {}
  void Progress(std::uint64_t done) override { poll_.Tell(done); }
  bool Point(std::uint64_t point, const BatchStatistics& stats) override {
    return !state_ || state_->Add(point, stats);
  }
  std::string RefusedBy() const override {
    if (!stateFile_) return RunRowsWriter::RefusedBy();
    const Result<> status = stateFile_->Status();
    return status ? RunRowsWriter::RefusedBy() : status.error().message;
  }

 private:
  StateWriter* state_;
  const OutputFile* stateFile_;
  PythonPoll& poll_;
};

ItemRange ItemsOf(const Batch& batch, const BatchDesign& design) {
  return batch.shard ? ShardItems(design.WorkItems(), *batch.shard)
                     : ItemRange{0, design.WorkItems()};
}

// The state's last step, then the file put in place; else the first error.
Result<> Written(OutputFile& file, Result<> written) {
  return Then(std::move(written), [&] { return file.Commit(); });
}

}  // namespace

void Raise(const Error& error) {
  if (error.kind == ErrorKind::Usage) {
    // The field refused, as the request layer names it, for a form or a notebook to point at.
    py::object refused = py::reinterpret_borrow<py::object>(PyExc_ValueError)(error.message);
    refused.attr("field") = error.field.empty() ? py::none() : py::object(py::str(error.field));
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
  const Request* request = &call.request;
  Result<Batch> batch = BatchOf(*request);
  if (!batch) Raise(batch.error());
  Result<BatchDesign> design = DesignOf(*batch);
  if (!design) Raise(design.error());
  const ItemRange items = ItemsOf(*batch, *design);
  BatchOutcome outcome{*design, batch->seed, batch->shard.has_value(), {}, {}, {}, {}};

  BatchFiles files(*request, *design, EngineProgram(), call.experiment);
  if (Result<> opened = files.Opened(); !opened) Raise(opened.error());
  OutputFile* stateFile = files.State();
  std::optional<StateWriter> state;
  if (stateFile) {
    state.emplace(*stateFile, *design, batch->shard.value_or(Shard{}));
    if (const Result<> begun = state->Begin(); !begun) Raise(begun.error());
  }
  const bool rowsWanted = call.runsTable || request->csv;
  TextSink rows;
  // A shard without runs still has the CSV's header, which the runs write otherwise.
  if (rowsWanted && items.Size() == 0) rows.text = RunCsv(design->sweeps, design->points).Header();

  std::atomic<bool> stop = false;
  PythonPoll poll(call.progress, items.Size(), stop);
  PythonObserver observer(*design, items, rowsWanted ? &rows : nullptr, state ? &*state : nullptr,
                          stateFile, poll);
  std::optional<Result<BatchResult>> result;
  {
    py::gil_scoped_release released;
    result.emplace(RunBatch(*batch, observer, stop));
  }
  if (poll.Raised()) {
    files.Discard();
    throw std::move(*poll.Raised());
  }
  if (!*result) {
    files.Discard();
    Raise(result->error());
  }
  if (state)
    if (const Result<> ended = state->End(); !ended) Raise(ended.error());
  poll.Finish();
  if (poll.Raised()) {
    files.Discard();
    throw std::move(*poll.Raised());
  }

  if (outcome.shard) {
    outcome.summary = ShardText(*batch->shard, items, design->WorkItems());
  } else {
    outcome.points = std::move((*result)->points);
    outcome.summary = ReportText(outcome.design, outcome.points);
    outcome.pointsCsv = PointsCsvText(outcome.design, outcome.points);
  }
  if (Result<> written = files.Finish(rows.text, outcome.points); !written) Raise(written.error());
  if (call.runsTable) outcome.runsCsv = std::move(rows.text);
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
  const bool whole = batch.Whole();
  BatchOutcome outcome{
      batch.design, batch.design.firstSeed, !whole, std::move(batch.points), {}, {}, {}};
  if (stateFile) {
    const ShardsHeld held = whole ? ShardsHeld{} : batch.held;
    const ItemRange items = ShardItems(outcome.design.WorkItems(), held.first, held.shards);
    StateWriter writer(*stateFile, outcome.design, held.first, batch.program, held.shards);
    Result<> written = writer.Begin();
    if (items.Size() > 0)
      for (std::uint64_t p = FirstPoint(items, outcome.design.runs);
           written && p < EndPoint(items, outcome.design.runs); ++p)
        written = writer.Add(p, outcome.points[p]);
    written = Then(std::move(written), [&] { return writer.End(); });
    if (Result<> done = Written(*stateFile, std::move(written)); !done) Raise(done.error());
  }
  if (whole) {
    outcome.summary = ReportText(outcome.design, outcome.points);
    outcome.pointsCsv = PointsCsvText(outcome.design, outcome.points);
  }
  return outcome;
}

}  // namespace quillane::python
