// A fit of two free parameters (loss, exponent) to 40 participants of the standard design with
// 1000 particles on two threads, with the simulated participants per second inside it, beside a
// batch of a million runs on two threads for the rate of the batch engine.
#include <benchmark/benchmark.h>

#include <atomic>

#include "quillane/batch.h"
#include "quillane/fit.h"

namespace {

// Runs `run` (a fit or a comparison) once per iteration and reports its simulated participants
// per second.
template <class Run>
void TimeRuns(benchmark::State& state, Run run) {
  std::uint64_t runs = 0;
  for (auto _ : state) {
    quillane::FitObserver quiet;
    const std::atomic<bool> stop = false;
    const auto result = run(quiet, stop);
    if (!result)
      state.SkipWithError(result.error().message.c_str());
    else
      runs += result->runs;
  }
  state.counters["runs_per_s"] =
      benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
}

void BM_FitLossAndExponent(benchmark::State& state) {
  quillane::FitRequest request;
  request.design.loss = 0.5;
  request.data = quillane::fit::SimulatedData(request.design, 40, 1);
  request.design = {};
  request.free = {*quillane::ReadFreeParameter("loss"),
                  *quillane::ReadFreeParameter("exponent=1:9")};
  request.seed = 1;
  request.threads = 2;
  request.particles = 1000;
  TimeRuns(state, [&](auto& quiet, auto& stop) { return quillane::RunFit(request, quiet, stop); });
}
BENCHMARK(BM_FitLossAndExponent)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The comparison the README shows: three accounts with two free parameters each, on 40
// participants the exemplar memory made, 1000 particles, two threads (the target: 60 s).
void BM_CompareThreeAccounts(benchmark::State& state) {
  quillane::CompareRequest request;
  const auto account = [](quillane::AccountId id, const char* first, const char* second) {
    quillane::ComparedAccount a;
    a.design.account = id;
    a.free = {*quillane::ReadFreeParameter(first), *quillane::ReadFreeParameter(second)};
    return a;
  };
  request.accounts = {
      account(quillane::AccountId::Exemplar, "loss", "exponent=1:7"),
      account(quillane::AccountId::Associative, "learning_rate", "exposure_passes=1:20"),
      account(quillane::AccountId::Regression, "registration", "prior_weight=0:20")};
  quillane::ModelParameters truth;
  truth.loss = 0.5;
  request.data = quillane::fit::SimulatedData(truth, 40, 1);
  request.seed = 1;
  request.threads = 2;
  TimeRuns(state,
           [&](auto& quiet, auto& stop) { return quillane::RunCompare(request, quiet, stop); });
}
BENCHMARK(BM_CompareThreeAccounts)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_BatchOfAMillionRuns(benchmark::State& state) {
  quillane::Batch batch{.runs = 1000000, .seed = 1, .threads = 2};
  batch.keepPoints = false;
  for (auto _ : state) {
    quillane::BatchObserver quiet;
    const std::atomic<bool> stop = false;
    const auto result = quillane::RunBatch(batch, quiet, stop);
    if (!result) state.SkipWithError(result.error().message.c_str());
  }
  state.counters["runs_per_s"] = benchmark::Counter(
      static_cast<double>(batch.runs * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchOfAMillionRuns)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
