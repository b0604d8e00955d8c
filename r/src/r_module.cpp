// The compiled part of the R package quillane (R/ is the rest), over the public API. Values come
// in as the texts the command line takes, so that they are checked, and refused with the same
// lines, as quillane-sim checks them; each function replies with list(value) or list(error).

#include <R_ext/Rdynload.h>
#include <Rcpp.h>

#include "quillane/experiment.h"
#include "quillane/parameters.h"
#include "quillane/run.h"
#include "quillane/shard.h"
#include "r/src/r_batch.h"
#include "r/src/r_fit.h"
#include "r/src/r_reply.h"
#include "r/src/r_tables.h"

namespace quillane::r {
namespace {

// Each row i of the columns comes from ParameterTable[i], so the vectors have to be filled in
// step. The frame goes back bare, with no list(value) around it, since nothing here yields a
// Result that could hold an error.
SEXP Parameters() {
  const auto rows = static_cast<R_xlen_t>(ParameterTable.size());
  Rcpp::CharacterVector name(rows), kind(rows), range(rows), meaning(rows);
  Rcpp::NumericVector standard(rows), min(rows), max(rows);
  for (R_xlen_t i = 0; i < rows; ++i) {
    const ParameterInfo& p = ParameterTable[i];
    name[i] = std::string(p.name);
    kind[i] = std::string(KindName(p.kind));
    standard[i] = DefaultValue(p);
    min[i] = p.min;
    max[i] = p.max;
    range[i] = RangeText(p);
    meaning[i] = std::string(p.help);
  }
  return Frame(Rcpp::List::create(Rcpp::Named("name") = name, Rcpp::Named("kind") = kind,
                                  Rcpp::Named("default") = standard, Rcpp::Named("min") = min,
                                  Rcpp::Named("max") = max, Rcpp::Named("range") = range,
                                  Rcpp::Named("meaning") = meaning),
               rows);
}

// Works as Parameters does, over the Accounts table, and also returns a bare frame.
SEXP AccountsTable() {
  const auto rows = static_cast<R_xlen_t>(Accounts.size());
  Rcpp::CharacterVector name(rows), meaning(rows);
  for (R_xlen_t i = 0; i < rows; ++i) {
    name[i] = std::string(Accounts[i].name);
    meaning[i] = std::string(Accounts[i].help);
  }
  return Frame(Rcpp::List::create(Rcpp::Named("name") = name, Rcpp::Named("meaning") = meaning),
               rows);
}

// Reads the fields over a default request, of which just the seed and the parameters reach the
// engine. A refused field or a failed run leaves early through PassOn and becomes list(error) in
// Reply.
Result<SEXP> Run(const FieldTexts& fields) {
  Result<Request> request = RequestOf(fields);
  if (!request) return PassOn(request);
  // A request without a seed runs with seed 0 here, unlike RunExperiment, which draws one from the
  // clock.
  const Result<SeededRun> run = RunSeed(request->seed.value_or(0), request->parameters);
  if (!run) return PassOn(run);
  const RunResults& r = run->results;
  Rcpp::IntegerMatrix recall(2, 2);
  // The rows follow the order of this list, not the values of GroupA and GroupB. The second
  // assignment moves row on, so GroupA fills row 0 and GroupB row 1, which the "A" and "B" of the
  // dimnames rely on.
  for (int row = 0; const int group : {GroupA, GroupB}) {
    recall(row, 0) = r.counts[group][Desirable];
    recall(row++, 1) = r.counts[group][Undesirable];
  }
  recall.attr("dimnames") =
      Rcpp::List::create(Rcpp::CharacterVector::create("A", "B"),
                         Rcpp::CharacterVector::create("desirable", "undesirable"));
  return Rcpp::List::create(Rcpp::Named("z_a") = r.z[0], Rcpp::Named("z_b") = r.z[1],
                            Rcpp::Named("recall") = recall, Rcpp::Named("faded") = r.faded,
                            Rcpp::Named("log") = run->log);
}

Result<SEXP> Batch(const FieldTexts& fields, bool runsTable, SEXP progress) {
  Result<Request> request = RequestOf(fields);
  if (!request) return PassOn(request);
  // The request is moved into the call and must not be read afterwards. The last member is where
  // RunExperiment hands over the experiment's text.
  return RunBatchCall({std::move(*request), runsTable, progress, ""});
}

Result<SEXP> Fit(const FieldTexts& fields, SEXP progress) {
  Result<Request> request = RequestOf(fields);
  if (!request) return PassOn(request);
  return RunFitCall({std::move(*request), progress});
}

Result<SEXP> Calibrate(const FieldTexts& fields, SEXP progress) {
  Result<Request> request = RequestOf(fields);
  if (!request) return PassOn(request);
  return RunCalibrateCall({std::move(*request), progress});
}

// The experiment file's request with the overrides read on top, run as a batch or a fit.
Result<SEXP> RunExperiment(const std::string& path, const FieldTexts& overrides, bool runsTable,
                           SEXP progress) {
  const Result<Experiment> experiment = ReadExperimentFile(path);
  if (!experiment) return PassOn(experiment);
  // The overrides are read twice. This first pass, over a default request, stops at a bad override
  // and tells ExperimentBeneath what the caller gave; the second pass reads them again over the
  // file's request, so that they come after the file's own fields.
  Result<Request> given = RequestOf(overrides);
  if (!given) return PassOn(given);
  Result<Request> file = ExperimentBeneath(*experiment, *given, Spelling::Keyword);
  if (!file) return PassOn(file);
  Result<Request> request = RequestOf(overrides, std::move(*file));
  if (!request) return PassOn(request);
  // Drawn once the file and the overrides have both had their chance to give a seed, and before
  // the branch, so that a fit and a batch alike start from a request that has one.
  if (!request->seed) request->seed = SeedFromClock();
  // The experiment itself chooses between fit and batch; runsTable and the experiment's text
  // matter to the batch alone.
  if (experiment->Fit()) return RunFitCall({std::move(*request), progress});
  return RunBatchCall({std::move(*request), runsTable, progress, experiment->text});
}

}  // namespace
}  // namespace quillane::r

using namespace quillane::r;

// The entry points R calls (.Call), each with its Rcpp guard. R's table of them takes every
// function as DL_FUNC, through void (*)(), the type any function pointer may be cast to.
extern "C" {

SEXP quillane_parameters() {
  BEGIN_RCPP
  return Parameters();
  END_RCPP
}

SEXP quillane_accounts() {
  BEGIN_RCPP
  return AccountsTable();
  END_RCPP
}

// A failed Result comes back as list(error), but a C++ exception, the interrupt thrown by Reply
// included, is caught by END_RCPP and raised in R once the C++ frames are unwound.
SEXP quillane_run(SEXP fields, SEXP texts) {
  BEGIN_RCPP
  return Reply(Run(FieldTextsOf(fields, texts)));
  END_RCPP
}

SEXP quillane_batch(SEXP fields, SEXP texts, SEXP runsTable, SEXP progress) {
  BEGIN_RCPP
  return Reply(Batch(FieldTextsOf(fields, texts), Rcpp::as<bool>(runsTable), progress));
  END_RCPP
}

SEXP quillane_fit(SEXP fields, SEXP texts, SEXP progress) {
  BEGIN_RCPP
  return Reply(Fit(FieldTextsOf(fields, texts), progress));
  END_RCPP
}

SEXP quillane_calibrate(SEXP fields, SEXP texts, SEXP progress) {
  BEGIN_RCPP
  return Reply(Calibrate(FieldTextsOf(fields, texts), progress));
  END_RCPP
}

SEXP quillane_run_experiment(SEXP path, SEXP fields, SEXP texts, SEXP runsTable, SEXP progress) {
  BEGIN_RCPP
  return Reply(RunExperiment(Rcpp::as<std::string>(path), FieldTextsOf(fields, texts),
                             Rcpp::as<bool>(runsTable), progress));
  END_RCPP
}

SEXP quillane_merge(SEXP states, SEXP state) {
  BEGIN_RCPP
  return Reply(MergeCall(states, state));
  END_RCPP
}

SEXP quillane_plot(SEXP outcome, SEXP path) {
  BEGIN_RCPP
  return Reply(PlotCall(outcome, Rcpp::as<std::string>(path)));
  END_RCPP
}

// Goes through SeedValue, so a clock seed of 2^53 or more reaches R as a string and keeps all its
// digits.
SEXP quillane_seed_from_clock() {
  BEGIN_RCPP
  return SeedValue(quillane::SeedFromClock());
  END_RCPP
}

SEXP quillane_limits() {
  BEGIN_RCPP
  return Rcpp::List::create(Rcpp::Named("max_sweep_points") = quillane::MaxSweepPoints,
                            Rcpp::Named("program") = quillane::EngineProgram());
  END_RCPP
}

// Makes one row of R's table: QUILLANE_ENTRY(quillane_run, 2) gives the name "quillane_run", its
// pointer and 2. The count must equal the function's parameters, because R checks the arguments of
// .Call against it.
#define QUILLANE_ENTRY(name, args) \
  { #name, reinterpret_cast < DL_FUNC>(reinterpret_cast <void (*)()>(&name)), args }
// A new entry point needs a row here, since R_init_quillane turns off the lookup of unregistered
// symbols. The null row marks the end of the table for R.
static const R_CallMethodDef entries[] = {QUILLANE_ENTRY(quillane_parameters, 0),
                                          QUILLANE_ENTRY(quillane_accounts, 0),
                                          QUILLANE_ENTRY(quillane_run, 2),
                                          QUILLANE_ENTRY(quillane_batch, 4),
                                          QUILLANE_ENTRY(quillane_fit, 3),
                                          QUILLANE_ENTRY(quillane_calibrate, 3),
                                          QUILLANE_ENTRY(quillane_run_experiment, 5),
                                          QUILLANE_ENTRY(quillane_merge, 2),
                                          QUILLANE_ENTRY(quillane_plot, 2),
                                          QUILLANE_ENTRY(quillane_seed_from_clock, 0),
                                          QUILLANE_ENTRY(quillane_limits, 0),
                                          {nullptr, nullptr, 0}};
#undef QUILLANE_ENTRY

// R finds this function by its name, R_init_ followed by the package's, when it loads the library.
// The table goes in the slot for .Call routines. With forced symbols, R code must pass the
// registered symbol object to .Call, not its name as a string.
void R_init_quillane(DllInfo* info) {
  R_registerRoutines(info, nullptr, entries, nullptr, nullptr);
  R_useDynamicSymbols(info, FALSE);
  R_forceSymbols(info, TRUE);
}

}  // extern "C"
