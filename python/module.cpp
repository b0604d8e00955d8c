// _quillane: the engine of the Python package quillane (quillane/__init__.py), over the public
// API. Values come in as the texts the command line takes, so that they are checked, and refused
// with the same lines, as quillane-sim checks them.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/batch_call.h"
#include "python/fit_call.h"
#include "quillane/charts.h"
#include "quillane/experiment.h"
#include "quillane/parameters.h"
#include "quillane/run.h"

namespace py = pybind11;

namespace quillane::python {
namespace {

// The last field of a row joins the names of the accounts that use the parameter. A comma goes
// before each name but the first, so two accounts give "x,y" and a parameter that no account uses
// gives an empty text.
py::list Parameters() {
  py::list table;
  for (const ParameterInfo& p : ParameterTable) {
    std::string accounts;
    for (const AccountInfo& account : Accounts)
      if (Uses(account.id, p)) {
        if (!accounts.empty()) accounts += ',';
        accounts += account.name;
      }
    table.append(py::make_tuple(std::string(p.name), std::string(KindName(p.kind)), DefaultValue(p),
                                p.min, p.max, RangeText(p), std::string(p.help), accounts));
  }
  return table;
}

// Does one run of one seed. A missing seed means 0 and not one from the clock, so calls without a
// seed all use the same one.
py::tuple Run(const FieldTexts& fields) {
  Result<Request> request = RequestOf(fields);
  if (!request) Raise(request.error());
  const std::uint64_t seed = request->seed.value_or(0);
  const ModelParameters& design = request->parameters;
  Result<SeededRun> run;
  {
    // RunSeed gets only C++ values, so other Python threads can go on meanwhile. There is no poll
    // here, unlike in a batch: Ctrl-C is acted on only after the run has returned.
    py::gil_scoped_release released;
    run = RunSeed(seed, design);
  }
  if (!run) Raise(run.error());
  const RunResults& r = run->results;
  py::list recall;
  // Two rows, group A first, each with the desirable count before the undesirable one.
  for (int group : {GroupA, GroupB})
    recall.append(py::make_tuple(r.counts[group][Desirable], r.counts[group][Undesirable]));
  return py::make_tuple(r.z[0], r.z[1], recall, r.faded, run->log);
}

// Draws from the design and the points kept in the outcome, so no run is repeated and a batch can
// be plotted several times.
void Plot(const BatchOutcome& outcome, const std::string& path) {
  // A shard's outcome holds no points, so it is turned away before the path is looked at.
  if (outcome.shard)
    Raise(UsageError("a shard has only part of the points' runs: give --points-csv and --plot to "
                     "merge")
              .error());
  // Checked before the OutputFile is built, so that a path refused here never gets a file.
  if (Result<> usable = CheckChartFile(path, "path"); !usable) Raise(usable.error());
  OutputFile file(path);
  if (const Result<> opened = file.Status(); !opened) Raise(opened.error());
  if (Result<> drawn = WriteCharts(file, path, outcome.design, outcome.points); !drawn)
    Raise(drawn.error());
}

// Reads the fields on top of start and throws if one is refused, so the callers can build their
// call structs in one expression. Without a start the fields alone make the request.
Request Requested(const FieldTexts& fields, Request start = {}) {
  Result<Request> request = RequestOf(fields, std::move(start));
  if (!request) Raise(request.error());
  return std::move(*request);
}

// The callback is moved along and not called here; None is allowed and means no progress is
// reported.
BatchOutcome Batch(const FieldTexts& fields, bool runsTable, py::object progress) {
  return RunBatchCall({Requested(fields), runsTable, std::move(progress), "", ""});
}

// The experiment file's request with the overrides read on top, run as a batch or a fit.
py::object RunExperiment(const std::string& path, const FieldTexts& overrides, bool runsTable,
                         py::object progress) {
  const Result<quillane::Experiment> experiment = ReadExperimentFile(path);
  if (!experiment) Raise(experiment.error());
  // The overrides are read twice. Here they stand alone, so that ExperimentBeneath can see what
  // they ask for; below they are read again on top of the request it returns, so that they win
  // over the experiment's own values.
  Result<Request> file = ExperimentBeneath(*experiment, Requested(overrides), Spelling::Keyword);
  if (!file) Raise(file.error());
  Request request = Requested(overrides, std::move(*file));
  // Filled in only when neither the experiment nor the overrides give a seed. Without this line
  // RunFitCall would fall back to 0, and every such fit would use the same seed.
  if (!request.seed) request.seed = SeedFromClock();
  // The two branches give different C++ types, which is why the function returns a py::object. A
  // fit has no per-run table, so runsTable is not passed on in that case.
  if (experiment->Fit())
    return py::cast(RunFitCall({std::move(request), std::move(progress), experiment->text, path}));
  return py::cast(
      RunBatchCall({std::move(request), runsTable, std::move(progress), experiment->text, path}));
}

// A fit from fields alone takes seed 0 when none is given, unlike one from an experiment file,
// which takes it from the clock.
FitOutcome Fit(const FieldTexts& fields, py::object progress) {
  return RunFitCall({Requested(fields), std::move(progress), "", ""});
}

CalibrateOutcome Calibrate(const FieldTexts& fields, py::object progress) {
  return RunCalibrateCall({Requested(fields), std::move(progress), "", ""});
}

// A comparison: the fields read on a request that gives each account its own set and free.
CompareOutcome Compare(const FieldTexts& fields, py::object progress) {
  Request start;
  // Must be set before the fields are read, since it decides how they are read.
  start.compare = true;
  return RunCompareCall({Requested(fields, std::move(start)), std::move(progress), "", ""});
}

}  // namespace
}  // namespace quillane::python

// The outcome classes are registered before the functions that return them, so that pybind11 can
// show their Python names in the signatures. RunExperiment depends on them as well: py::cast looks
// the class up by its C++ type and throws for one that is not registered.
PYBIND11_MODULE(_quillane, m) {
  using namespace quillane::python;
  m.doc() = "The engine of the quillane package; use quillane instead.";
  m.attr("MAX_THREADS") = quillane::MaxThreads;
  m.attr("MAX_SWEEP_POINTS") = quillane::MaxSweepPoints;
  m.attr("PROGRAM") = quillane::EngineProgram();  // as state files name the engine
  m.attr("VERSION") = QUILLANE_VERSION;
  // Attributes are read-only from Python. The design and the points are not exposed, and serve
  // only plot. An absent runsCsv reads as None, through the conversions of pybind11/stl.h.
  py::class_<BatchOutcome>(m, "BatchOutcome")
      .def_readonly("seed", &BatchOutcome::seed)
      .def_readonly("shard", &BatchOutcome::shard)
      .def_readonly("summary", &BatchOutcome::summary)
      .def_readonly("points_csv", &BatchOutcome::pointsCsv)
      .def_readonly("runs_csv", &BatchOutcome::runsCsv)
      .def("plot", &Plot, py::arg("path"));
  py::class_<FitOutcome>(m, "FitOutcome")
      .def_readonly("seed", &FitOutcome::seed)
      .def_readonly("summary", &FitOutcome::summary)
      .def_readonly("posterior_csv", &FitOutcome::posteriorCsv)
      .def_readonly("generations_csv", &FitOutcome::generationsCsv)
      .def_readonly("predictive_csv", &FitOutcome::predictiveCsv)
      .def_readonly("warnings", &FitOutcome::warnings)
      .def_readonly("each", &FitOutcome::each);
  py::class_<CalibrateOutcome>(m, "CalibrateOutcome")
      .def_readonly("seed", &CalibrateOutcome::seed)
      .def_readonly("summary", &CalibrateOutcome::summary)
      .def_readonly("coverage_csv", &CalibrateOutcome::coverageCsv);
  py::class_<CompareOutcome>(m, "CompareOutcome")
      .def_readonly("seed", &CompareOutcome::seed)
      .def_readonly("summary", &CompareOutcome::summary)
      .def_readonly("posterior_csv", &CompareOutcome::posteriorCsv)
      .def_readonly("accounts", &CompareOutcome::accounts)
      .def_readonly("probabilities", &CompareOutcome::probabilities)
      .def_readonly("errors", &CompareOutcome::errors);
  m.def("parameters", &Parameters,
        "(name, kind, default, min, max, range, meaning) of every parameter");
  m.def("run", &Run, py::arg("fields"), "(z_a, z_b, recall rows, faded, log lines) of one run");
  m.def("batch", &Batch, py::arg("fields"), py::arg("runs_table"), py::arg("progress"),
        "a batch of the request's (field, text) pairs");
  m.def("run_experiment", &RunExperiment, py::arg("path"), py::arg("overrides"),
        py::arg("runs_table"), py::arg("progress"),
        "the batch or the fit of an experiment file, the overrides' (field, text) on top");
  // Neither argument has a default, so a caller who wants no state file passes None for state.
  m.def("merge", &MergeCall, py::arg("states"), py::arg("state"));
  m.def("fit", &Fit, py::arg("fields"), py::arg("progress"),
        "a fit of the request's (field, text) pairs");
  m.def("calibrate", &Calibrate, py::arg("fields"), py::arg("progress"),
        "a calibration of the request's (field, text) pairs");
  m.def("compare", &Compare, py::arg("fields"), py::arg("progress"),
        "a comparison of accounts of the request's (field, text) pairs, each account's own "
        "after its field account");
  // The function RunExperiment uses itself, offered so that Python code can choose a seed for the
  // other calls, where a missing one may mean 0.
  m.def("seed_from_clock", &quillane::SeedFromClock);
}
