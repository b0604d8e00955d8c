#include "r/src/r_batch.h"

#include <atomic>
#include <optional>
#include <span>
#include <vector>

#include "python/batch_files.h"
#include "quillane/charts.h"
#include "quillane/output.h"
#include "quillane/report.h"
#include "quillane/shard.h"
#include "r/src/r_poll.h"
#include "r/src/r_reply.h"
#include "r/src/r_tables.h"

namespace quillane::r {
namespace {

using python::BatchFiles;

// What plot_charts needs of a batch once it is done.
struct Outcome {
  BatchDesign design;
  bool shard = false;
  std::vector<BatchStatistics> points;
};

// The rows of the per-run table when asked for, the state file when one is written, the poll.
class RObserver final : public RunRowsWriter {
 public:
  RObserver(const BatchDesign& design, ItemRange items, ByteSink* csv, StateWriter* state,
            const OutputFile* stateFile, RPoll& poll)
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
  RPoll& poll_;
};

Result<Batch> CheckedBatch(const Request& request) {
  if (Result<> checked = CheckBatchRequest(request, Spelling::Keyword); !checked)
    return PassOn(checked);
  Batch batch = BatchOf(request, request.seed.value_or(0));
  batch.runs = request.runs.value_or(1);
  batch.keepPoints = true;
  return batch;
}

SEXP OutcomeList(Outcome outcome, std::uint64_t seed, const std::string& summary,
                 const std::optional<std::string>& runsCsv) {
  const bool shard = outcome.shard;
  const std::string pointsCsv = shard ? "" : PointsCsvText(outcome.design, outcome.points);
  Rcpp::XPtr<Outcome> kept(new Outcome(std::move(outcome)), true);
  return Rcpp::List::create(Rcpp::Named("seed") = SeedValue(seed), Rcpp::Named("shard") = shard,
                            Rcpp::Named("summary") = summary,
                            Rcpp::Named("points") = shard ? R_NilValue : SEXP(CsvFrame(pointsCsv)),
                            Rcpp::Named("points_csv") = shard ? R_NilValue : Rcpp::wrap(pointsCsv),
                            Rcpp::Named("runs") = runsCsv ? SEXP(CsvFrame(*runsCsv)) : R_NilValue,
                            Rcpp::Named("runs_csv") = runsCsv ? Rcpp::wrap(*runsCsv) : R_NilValue,
                            Rcpp::Named("outcome") = kept);
}

std::unexpected<Error> Discarded(BatchFiles& files, Error error) {
  files.Discard();
  return std::unexpected(std::move(error));
}

}  // namespace

Result<SEXP> RunBatchCall(const BatchCall& call) {
  const Request& request = call.request;
  Result<Batch> batch = CheckedBatch(request);
  if (!batch) return PassOn(batch);
  Result<BatchDesign> design = DesignOf(*batch);
  if (!design) return PassOn(design);
  const ItemRange items = batch->shard ? ShardItems(design->WorkItems(), *batch->shard)
                                       : ItemRange{0, design->WorkItems()};

  BatchFiles files(request, *design, EngineProgram(), call.experiment);
  if (Result<> opened = files.Opened(); !opened) return PassOn(opened);
  OutputFile* stateFile = files.State();
  std::optional<StateWriter> state;
  if (stateFile) {
    state.emplace(*stateFile, *design, batch->shard.value_or(Shard{}));
    if (Result<> begun = state->Begin(); !begun) return Discarded(files, begun.error());
  }
  const bool rowsWanted = call.runsTable || request.csv;
  TextSink rows;
  // A shard without runs still has the CSV's header, which the runs write otherwise.
  if (rowsWanted && items.Size() == 0) rows.text = RunCsv(design->sweeps, design->points).Header();

  std::atomic<bool> stop = false;
  RPoll poll(call.progress, items.Size(), stop);
  RObserver observer(*design, items, rowsWanted ? &rows : nullptr, state ? &*state : nullptr,
                     stateFile, poll);
  Result<BatchResult> result = RunBatch(*batch, observer, stop);
  if (poll.Stopped()) return Discarded(files, InterruptedError().error());
  if (!result) return Discarded(files, result.error());
  if (state)
    if (Result<> ended = state->End(); !ended) return Discarded(files, ended.error());
  if (!poll.Finish()) return Discarded(files, InterruptedError().error());

  Outcome outcome{*design, batch->shard.has_value(), {}};
  std::string summary;
  if (outcome.shard) {
    summary = ShardText(*batch->shard, items, design->WorkItems());
  } else {
    outcome.points = std::move(result->points);
    summary = ReportText(outcome.design, outcome.points);
  }
  if (Result<> written = files.Finish(rows.text, outcome.points); !written) return PassOn(written);
  std::optional<std::string> runsCsv;
  if (call.runsTable) runsCsv = std::move(rows.text);
  return OutcomeList(std::move(outcome), batch->seed, summary, runsCsv);
}

Result<SEXP> MergeCall(const Rcpp::CharacterVector& states, SEXP state) {
  const std::vector<std::string> paths = Rcpp::as<std::vector<std::string>>(states);
  std::optional<OutputFile> stateFile;
  if (!Rf_isNull(state)) {
    const std::string path = Rcpp::as<std::string>(state);
    // The state written is never one of those read.
    std::vector<NamedInput> inputs;
    for (const std::string& read : paths) inputs.push_back({"the state", read});
    const NamedOutput output{"state", path};
    if (Result<> distinct = CheckDistinctOutputs(std::span(&output, 1), inputs); !distinct)
      return PassOn(distinct);
    stateFile.emplace(path);
    if (Result<> opened = stateFile->Status(); !opened) return PassOn(opened);
  }
  // With a state to write, shards in a row merge into the state of those shards, as merge
  // --state does; the whole batch is needed for anything else.
  Result<MergedBatch> merged =
      MergeStates(paths, stateFile ? MergeOf::ShardsInARow : MergeOf::WholeBatch);
  if (!merged) return PassOn(merged);
  MergedBatch& batch = *merged;
  const bool whole = batch.Whole();
  Outcome outcome{batch.design, !whole, std::move(batch.points)};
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
    written = Then(std::move(written), [&] { return stateFile->Commit(); });
    if (!written) return PassOn(written);
  }
  const std::string summary = whole ? ReportText(outcome.design, outcome.points) : "";
  const std::uint64_t seed = outcome.design.firstSeed;
  return OutcomeList(std::move(outcome), seed, summary, std::nullopt);
}

Result<SEXP> PlotCall(SEXP kept, const std::string& path) {
  const Rcpp::XPtr<Outcome> outcome(kept);
  if (!outcome) return UsageError("the result's charts are gone: run the batch again");
  if (outcome->shard)
    return UsageError(
        "a shard has only part of the points' runs: merge the shards to draw their charts");
  if (Result<> usable = CheckChartFile(path); !usable) return PassOn(usable);
  OutputFile file(path);
  if (Result<> opened = file.Status(); !opened) return PassOn(opened);
  if (Result<> drawn = WriteCharts(file, path, outcome->design, outcome->points); !drawn)
    return PassOn(drawn);
  return R_NilValue;
}

}  // namespace quillane::r
