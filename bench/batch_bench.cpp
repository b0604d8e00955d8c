#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/lockstep_kernel.h"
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

// Blocks of 1024 runs through the lockstep kernel on one thread, on the given instruction set.
void BM_Kernel(benchmark::State& state, const kernel::KernelTarget& target) {
  kernel::UseKernelTarget(target.id);
  kernel::LockstepKernel lockstep;
  std::vector<RunResults> block(1024);
  std::uint64_t seed = 1;
  for (auto _ : state) {
    lockstep.Run(seed, block);
    seed += block.size();
    benchmark::DoNotOptimize(block.data());
  }
  kernel::UseKernelTarget(0);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
  state.SetLabel("items/s = runs/s");
}

// Takes the runs and keeps nothing, so the batch is measured without any output.
class DiscardingConsumer final : public BatchConsumer {
 public:
  bool Take(const RunRecord& run, std::string_view) override {
    benchmark::DoNotOptimize(run.results.z[0]);
    return true;
  }
};

// A whole batch of 100,000 runs on the given number of worker threads, results handed on in run
// order, through the lockstep kernel (second argument 1) or the plain path (0). Wall-clock time,
// since the work is spread over threads.
void BM_Batch(benchmark::State& state) {
  BatchPlan plan;
  plan.runs = 100000;
  plan.threads = static_cast<int>(state.range(0));
  plan.lockstep = state.range(1) != 0;
  DiscardingConsumer consumer;
  const std::atomic<bool> stop{false};
  for (auto _ : state) {
    RunBatch(plan, consumer, stop);
    plan.firstSeed += plan.runs;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(plan.runs));
  state.SetLabel("items/s = runs/s");
}
BENCHMARK(BM_Batch)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"threads", "lockstep"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillane

int main(int argc, char** argv) {
  for (const auto& target : quillane::kernel::AvailableKernelTargets())
    benchmark::RegisterBenchmark(("BM_Kernel/" + target.name).c_str(), quillane::BM_Kernel, target);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
