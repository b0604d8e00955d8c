// _quillane: the engine of the Python package quillane (quillane/__init__.py), over the public
// API. Values come in as the texts the command line takes, so that they are checked, and refused
// with the same lines, as quillane-sim checks them.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/batch_call.h"
#include "python/fit_call.h"
#include "quillane/charts.h"
#include "quillane/run.h"

namespace py = pybind11;

namespace quillane::python {
namespace {

const char* KindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Whole:
      return "whole";
    case ValueKind::OddWhole:
      return "odd whole";
    case ValueKind::Decimal:
      break;
  }
  return "decimal";
}

py::list Parameters() {
  py::list table;
  for (const ParameterInfo& p : ParameterTable)
    table.append(py::make_tuple(std::string(p.name), KindName(p.kind), DefaultValue(p), p.min,
                                p.max, RangeText(p), std::string(p.help)));
  return table;
}

py::tuple Run(std::uint64_t seed, const ParameterTexts& parameters) {
  Result<ModelParameters> design = DesignOf(parameters);
  if (!design) Raise(design.error());
  Result<SeededRun> run;
  {
    py::gil_scoped_release released;
    run = RunSeed(seed, *design);
  }
  if (!run) Raise(run.error());
  const RunResults& r = run->results;
  py::list recall;
  for (int group : {GroupA, GroupB})
    recall.append(py::make_tuple(r.counts[group][Desirable], r.counts[group][Undesirable]));
  return py::make_tuple(r.z[0], r.z[1], recall, r.faded, run->log);
}

void Plot(const BatchOutcome& outcome, const std::string& path) {
  if (outcome.shard)
    Raise(UsageError("a shard has only part of the points' runs: give --points-csv and --plot to "
                     "merge")
              .error());
  if (Result<> usable = CheckChartFile(path); !usable) Raise(usable.error());
  OutputFile file(path);
  if (const Result<> opened = file.Status(); !opened) Raise(opened.error());
  if (Result<> drawn = WriteCharts(file, path, outcome.design, outcome.points); !drawn)
    Raise(drawn.error());
}

BatchOutcome Batch(std::uint64_t runs, std::uint64_t seed, int threads,
                   const ParameterTexts& parameters, const std::vector<std::string>& sweeps,
                   bool runsTable, py::object progress,
                   std::optional<std::pair<std::uint64_t, std::uint64_t>> shard,
                   std::optional<std::string> state) {
  BatchCall call;
  call.arguments = {runs, seed, threads, parameters, sweeps, {}, state.has_value()};
  if (shard) call.arguments.shard = Shard{shard->first, shard->second};
  call.runsTable = runsTable;
  call.state = std::move(state);
  call.progress = std::move(progress);
  return RunBatchCall(call);
}

FitOutcome Fit(std::optional<std::string> data, std::optional<std::string> observed,
               std::uint64_t participants, std::vector<std::string> free,
               const ParameterTexts& parameters, std::uint64_t seed, int threads,
               std::optional<int> particles, std::optional<std::uint64_t> maxSimulations,
               py::object progress) {
  return RunFitCall({std::move(data), std::move(observed), participants, std::move(free),
                     parameters, seed, threads, particles, maxSimulations, std::move(progress)});
}

}  // namespace
}  // namespace quillane::python

PYBIND11_MODULE(_quillane, m) {
  using namespace quillane::python;
  m.doc() = "The engine of the quillane package; use quillane instead.";
  m.attr("MAX_THREADS") = quillane::MaxThreads;
  m.attr("MAX_SWEEP_POINTS") = quillane::MaxSweepPoints;
  m.attr("PROGRAM") = quillane::EngineProgram();  // as state files name the engine
  m.attr("VERSION") = QUILLANE_VERSION;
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
      .def_readonly("posterior_csv", &FitOutcome::posteriorCsv);
  m.def("parameters", &Parameters,
        "(name, kind, default, min, max, range, meaning) of every parameter");
  m.def("run", &Run, py::arg("seed"), py::arg("parameters"),
        "(z_a, z_b, recall rows, faded, log lines) of one run");
  m.def("batch", &Batch, py::arg("runs"), py::arg("seed"), py::arg("threads"),
        py::arg("parameters"), py::arg("sweeps"), py::arg("runs_table"), py::arg("progress"),
        py::arg("shard"), py::arg("state"));
  m.def("merge", &MergeCall, py::arg("states"), py::arg("state"));
  m.def("fit", &Fit, py::arg("data"), py::arg("observed"), py::arg("participants"), py::arg("free"),
        py::arg("parameters"), py::arg("seed"), py::arg("threads"), py::arg("particles"),
        py::arg("max_simulations"), py::arg("progress"));
  m.def("seed_from_clock", &quillane::SeedFromClock);
}
