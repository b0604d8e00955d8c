/*
 * Runs, merges and plots batches for R, handing failures back as Result values. A batch is
 * checked, opened as a job, run under an RPoll that can stop it, and finished; a merge reads state
 * files instead of running anything. Both end in OutcomeList, which builds the R list and hangs
 * the design and the points on an external pointer. PlotCall later draws from that pointer, so
 * charts need no second run.
 */
#include "r/src/r_batch.h"

#include <atomic>
#include <optional>
#include <span>
#include <vector>

#include "quillane/charts.h"
#include "quillane/job.h"
#include "quillane/output.h"
#include "quillane/report.h"
#include "quillane/shard.h"
#include "r/src/r_poll.h"
#include "r/src/r_reply.h"
#include "r/src/r_tables.h"

namespace quillane::r {
namespace {

// What plot_charts needs of a batch once it is done.
struct Outcome {
  // Held by value, because the job or the merge they come from ends with the call while R may keep
  // the outcome for long.
  BatchDesign design;
  bool shard = false;
  std::vector<BatchStatistics> points;
};

// Fills the gaps of a request that passed the check: a missing seed becomes 0 and a missing number
// of runs becomes 1.
Result<Batch> CheckedBatch(const Request& request) {
  if (Result<> checked = CheckBatchRequest(request, Spelling::Keyword); !checked)
    return PassOn(checked);
  Batch batch = BatchOf(request, request.seed.value_or(0));
  batch.runs = request.runs.value_or(1);
  // The points are needed after the runs, for the data frame and for later charts.
  batch.keepPoints = true;
  return batch;
}

SEXP OutcomeList(Outcome outcome, std::uint64_t seed, const std::string& summary,
                 const std::optional<std::string>& runsCsv) {
  // This flag and the CSV text are taken first, because outcome is moved away two lines below.
  const bool shard = outcome.shard;
  const std::string pointsCsv = shard ? "" : PointsCsvText(outcome.design, outcome.points);
  // With true, Rcpp registers a finalizer: R's garbage collector deletes the Outcome once nothing
  // in R refers to the pointer.
  Rcpp::XPtr<Outcome> kept(new Outcome(std::move(outcome)), true);
  // The names are the same in every case and what is absent is NULL, so R code can ask for any
  // element without knowing whether this was a shard.
  return Rcpp::List::create(Rcpp::Named("seed") = SeedValue(seed), Rcpp::Named("shard") = shard,
                            Rcpp::Named("summary") = summary,
                            Rcpp::Named("points") = shard ? R_NilValue : SEXP(CsvFrame(pointsCsv)),
                            Rcpp::Named("points_csv") = shard ? R_NilValue : Rcpp::wrap(pointsCsv),
                            Rcpp::Named("runs") = runsCsv ? SEXP(CsvFrame(*runsCsv)) : R_NilValue,
                            Rcpp::Named("runs_csv") = runsCsv ? Rcpp::wrap(*runsCsv) : R_NilValue,
                            Rcpp::Named("outcome") = kept);
}

}  // namespace

Result<SEXP> RunBatchCall(const BatchCall& call) {
  const Request& request = call.request;
  Result<Batch> batch = CheckedBatch(request);
  if (!batch) return PassOn(batch);
  JobSetup setup;
  setup.spelling = Spelling::Keyword;
  setup.program = EngineProgram();
  setup.experiment = call.experiment;
  // The condition under which job.Runs is read below, so the rows are kept whenever they are
  // wanted.
  setup.keepRuns = call.runsTable;
  Result<std::unique_ptr<BatchJob>> opened = BatchJob::Open(request, *batch, std::move(setup));
  if (!opened) return PassOn(opened);
  BatchJob& job = **opened;
  std::atomic<bool> stop = false;
  RPoll poll(call.progress, job.Items().Size(), stop);
  const Result<> ran = job.Run([&](std::uint64_t done) { poll.Tell(done); }, stop);
  // Comes before the look at ran, so that a stopped batch is reported as interrupted whatever Run
  // returned.
  if (poll.Stopped()) return InterruptedError();
  if (!ran) return PassOn(ran);
  // The last progress call can be interrupted too. It comes before job.Finish, so an interrupted
  // batch does not put its files in place.
  if (!poll.Finish()) return InterruptedError();
  if (Result<> finished = job.Finish(); !finished) return PassOn(finished);
  Outcome outcome{job.Design(), batch->shard.has_value(), {}};
  if (!outcome.shard) outcome.points = std::move(job.Points());
  std::optional<std::string> runsCsv;
  if (call.runsTable) runsCsv = std::move(job.Runs());
  return OutcomeList(std::move(outcome), batch->seed, job.Summary(), runsCsv);
}

Result<SEXP> MergeCall(const Rcpp::CharacterVector& states, SEXP state) {
  const std::vector<std::string> paths = Rcpp::as<std::vector<std::string>>(states);
  // Stays empty when state is NULL. Whether it is filled decides below which shards are accepted
  // and whether anything is written.
  std::optional<OutputFile> stateFile;
  if (!Rf_isNull(state)) {
    const std::string path = Rcpp::as<std::string>(state);
    // The state written is never one of those read.
    std::vector<NamedInput> inputs;
    for (const std::string& read : paths) inputs.push_back({"the state", read});
    const NamedOutput output{"state", path};
    if (Result<> distinct = CheckDistinctOutputs(std::span(&output, 1), inputs); !distinct)
      return PassOn(distinct);
    // Opened before the merge, so that a path that cannot be written is refused before any state
    // is read.
    stateFile.emplace(path);
    if (Result<> opened = stateFile->Status(); !opened) return PassOn(opened);
  }
  // With a state to write, shards in a row merge into the state of those shards, as merge
  // --state does; the whole batch is needed for anything else.
  Result<MergedBatch> merged =
      MergeStates(paths, stateFile ? MergeOf::ShardsInARow : MergeOf::WholeBatch);
  if (!merged) return PassOn(merged);
  MergedBatch& batch = *merged;
  if (stateFile) {
    Result<> written = WriteMergedState(*stateFile, batch);
    written = Then(std::move(written), [&] { return stateFile->Commit(); });
    // One check covers both the writing and the commit.
    if (!written) return PassOn(written);
  }
  // Shards in a row may still be only part of the batch. The outcome is then marked as a shard,
  // which gives NULL points in the list, an empty summary and a refusal in PlotCall.
  const bool whole = batch.Whole();
  Outcome outcome{batch.design, !whole, std::move(batch.points)};
  const std::string summary = whole ? ReportText(outcome.design, outcome.points) : "";
  // Copied out first: outcome is moved in the call below, and C++ does not fix the order in which
  // arguments are evaluated.
  const std::uint64_t seed = outcome.design.firstSeed;
  // A merge passes no per-run rows, so runs and runs_csv are NULL.
  return OutcomeList(std::move(outcome), seed, summary, std::nullopt);
}

Result<SEXP> PlotCall(SEXP kept, const std::string& path) {
  const Rcpp::XPtr<Outcome> outcome(kept);
  // R does not save what an external pointer points to, so the pointer is null in a result that
  // was saved and loaded again.
  if (!outcome) return UsageError("the result's charts are gone: run the batch again");
  if (outcome->shard)
    return UsageError(
        "a shard has only part of the points' runs: merge the shards to draw their charts");
  if (Result<> usable = CheckChartFile(path, "file"); !usable) return PassOn(usable);
  OutputFile file(path);
  if (Result<> opened = file.Status(); !opened) return PassOn(opened);
  if (Result<> drawn = WriteCharts(file, path, outcome->design, outcome->points); !drawn)
    return PassOn(drawn);
  return R_NilValue;
}

}  // namespace quillane::r
