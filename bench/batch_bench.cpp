#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

#include "run/batch_engine.h"
#include "run/experiment.h"

namespace quillane {
namespace {

// One whole experiment per iteration, each with the next seed, as the headless program runs it.
void BM_SingleRun(benchmark::State& state) {
  static ModelState model;
  NullDrawing drawing;
  NullLog log;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    RandomSource rng(seed++);
    benchmark::DoNotOptimize(RunExperiment(model, rng, drawing, log));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items/s = runs/s");
}
BENCHMARK(BM_SingleRun);

// Takes the runs and keeps nothing, so the batch is measured without any output.
class DiscardingConsumer final : public BatchConsumer {
 public:
  bool Take(const RunRecord& run, std::string_view) override {
    benchmark::DoNotOptimize(run.results.z[0]);
    return true;
  }
};

// A whole batch of 100,000 runs on the given number of worker threads, results handed on in run
// order. Wall-clock time, since the work is spread over threads.
void BM_Batch(benchmark::State& state) {
  BatchPlan plan;
  plan.runs = 100000;
  plan.threads = static_cast<int>(state.range(0));
  DiscardingConsumer consumer;
  const std::atomic<bool> stop{false};
  for (auto _ : state) {
    RunBatch(plan, consumer, stop);
    plan.firstSeed += plan.runs;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(plan.runs));
  state.SetLabel("items/s = runs/s");
}
BENCHMARK(BM_Batch)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillane

BENCHMARK_MAIN();
