#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "accounts/account_runner.h"
#include "batch/batch_engine.h"
#include "kernel/lockstep_kernel.h"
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

struct NamedDesign {
  const char* name;
  ModelParameters design;
};

// Designs of the standard sizes with other values (they run with the sizes compiled in), and
// designs of other sizes (run-time sizes; on the kernel, its layout for them).
const std::vector<NamedDesign>& Designs() {
  static const std::vector<NamedDesign> designs = [] {
    std::vector<NamedDesign> d(8, {"standard", {}});
    d[1] = {"loss 0.6, exponent 5, fade 4", {}};
    d[1].design.loss = 0.6;
    d[1].design.exponent = 5;
    d[1].design.fade = 4;
    d[2] = {"shuffle_passes 0, counts 20 6 9 4", {}};
    d[2].design.shuffle_passes = 0;
    d[2].design.a_desirable = 20;
    d[2].design.a_undesirable = 6;
    d[3] = {"equal groups (52 stimuli)", {}};
    d[3].design.b_desirable = 18;
    d[3].design.b_undesirable = 8;
    d[4] = {"ratio 3:1 (156 stimuli)", {}};
    d[4].design.a_desirable = 81;
    d[4].design.a_undesirable = 36;
    d[4].design.b_desirable = 27;
    d[4].design.b_undesirable = 12;
    d[5] = {"noise 20 and 21 (54 features)", {}};
    d[5].design.group_noise = 20;
    d[5].design.valence_noise = 21;
    d[6] = {"140 features", {}};
    d[6].design.group_noise = 64;
    d[6].design.valence_features = 40;
    d[6].design.valence_noise = 24;
    d[7] = {"loss 0.9, exponent 15, shuffle_passes 100", {}};
    d[7].design.loss = 0.9;
    d[7].design.exponent = 15;
    d[7].design.shuffle_passes = 100;
    return d;
  }();
  return designs;
}

// One whole experiment of the design per iteration on the plain path, from a state made for it.
void BM_PlainRuns(benchmark::State& state, const ModelParameters& design) {
  ModelState model(design);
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

// One whole experiment of a design per iteration, from a state made for that design.
void BM_DesignRun(benchmark::State& state) {
  const NamedDesign& named = Designs()[static_cast<std::size_t>(state.range(0))];
  ModelState model(named.design);
  NullDrawing drawing;
  NullLog log;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    RandomSource rng(seed++);
    benchmark::DoNotOptimize(RunExperiment(model, rng, drawing, log));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(named.name);
}
BENCHMARK(BM_DesignRun)->DenseRange(0, 7);

// Blocks of 1024 runs of a design through the lockstep kernel on one thread, on the given
// instruction set.
void BM_Kernel(benchmark::State& state, const kernel::KernelTarget& target,
               const ModelParameters& design) {
  kernel::UseKernelTarget(target.id);
  kernel::LockstepKernel lockstep(design);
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

// The designs of the speed table in the README: the standard one, and designs of other counts and
// feature blocks, which the kernel runs with its sizes read at run time.
const std::vector<NamedDesign>& SpeedDesigns() {
  static const std::vector<NamedDesign> designs = [] {
    std::vector<NamedDesign> d(6, {"standard", {}});
    d[1].name = "equal groups 18/8/18/8";
    d[1].design.b_desirable = 18;
    d[1].design.b_undesirable = 8;
    d[2].name = "doubled 36/16/18/8";
    d[2].design.a_desirable = 36;
    d[2].design.a_undesirable = 16;
    d[2].design.b_desirable = 18;
    d[2].design.b_undesirable = 8;
    d[3].name = "noise blocks 6/12/7/20";
    d[3].design.group_noise = 12;
    d[3].design.valence_noise = 20;
    d[4].name = "large 60/30/30/15";
    d[4].design.a_desirable = 60;
    d[4].design.a_undesirable = 30;
    d[4].design.b_desirable = 30;
    d[4].design.b_undesirable = 15;
    d[5].name = "wide blocks 8/8/24/24";
    d[5].design.group_features = 8;
    d[5].design.group_noise = 8;
    d[5].design.valence_features = 24;
    d[5].design.valence_noise = 24;
    return d;
  }();
  return designs;
}

// Blocks of 1024 simulated participants of the standard design through each account's runner on
// one thread, as a batch or a fit runs them: the exemplar's and the distinctive account's (at
// distinctiveness 0.5) on the lockstep kernel, the others on their one plain path.
void BM_Account(benchmark::State& state) {
  const AccountInfo& account = Accounts[static_cast<std::size_t>(state.range(0))];
  ModelParameters design;
  design.account = account.id;
  if (account.id == AccountId::Distinctive) design.distinctiveness = 0.5;
  const std::array designs{design};
  const auto runner = MakeRunner(account.id, {designs});
  std::vector<Outcome> block(1024);
  std::uint64_t seed = 1;
  for (auto _ : state) {
    runner->Run(design, seed, block, nullptr);
    seed += block.size();
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
  state.SetLabel(std::string(account.name) + ": items/s = participants/s");
}
BENCHMARK(BM_Account)->DenseRange(0, static_cast<int>(Accounts.size()) - 1);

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

// A batch of 20,000 runs of a design of the speed table on one or two threads, through the
// lockstep kernel (third argument 1) or the plain path (0).
void BM_DesignBatch(benchmark::State& state) {
  const NamedDesign& named = SpeedDesigns()[static_cast<std::size_t>(state.range(0))];
  BatchPlan plan;
  plan.points = {named.design};
  plan.runs = 20000;
  plan.threads = static_cast<int>(state.range(1));
  plan.lockstep = state.range(2) != 0;
  DiscardingConsumer consumer;
  const std::atomic<bool> stop{false};
  for (auto _ : state) {
    RunBatch(plan, consumer, stop);
    plan.firstSeed += plan.runs;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(plan.runs));
  state.SetLabel(named.name);
}
BENCHMARK(BM_DesignBatch)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {1, 2}, {0, 1}})
    ->ArgNames({"design", "threads", "lockstep"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A sweep of loss over `points` points of `runs` runs each on two threads, through the lockstep
// kernel or the plain path: the points follow one another through the same workers, which change
// design between them.
void BM_Sweep(benchmark::State& state) {
  BatchPlan plan;
  plan.points.assign(static_cast<std::size_t>(state.range(0)), ModelParameters{});
  plan.runs = static_cast<std::uint64_t>(state.range(1));
  plan.threads = 2;
  plan.lockstep = state.range(2) != 0;
  for (std::size_t p = 0; p < plan.points.size(); ++p)
    plan.points[p].loss = static_cast<double>(p) / static_cast<double>(plan.points.size());
  DiscardingConsumer consumer;
  const std::atomic<bool> stop{false};
  for (auto _ : state) RunBatch(plan, consumer, stop);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(WorkItems(plan)));
  state.SetLabel("items/s = runs/s");
}
BENCHMARK(BM_Sweep)
    ->ArgNames({"points", "runs", "lockstep"})
    ->Args({10, 10000, 0})
    ->Args({10, 10000, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The sweep of 100 points of 100,000 runs, once: ten million runs.
BENCHMARK(BM_Sweep)
    ->ArgNames({"points", "runs", "lockstep"})
    ->Args({100, 100000, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillane

// BM_Kernel/<target> of the standard design on every instruction set the processor runs, and on
// the best one the designs of the table that the kernel takes.
int main(int argc, char** argv) {
  using namespace quillane;
  const auto targets = kernel::AvailableKernelTargets();
  for (const auto& target : targets)
    benchmark::RegisterBenchmark(("BM_Kernel/" + target.name).c_str(), BM_Kernel, target,
                                 ModelParameters{});
  for (const NamedDesign& named : Designs())
    if (named.design != ModelParameters{} && kernel::FitsKernel(named.design))
      benchmark::RegisterBenchmark(("BM_Kernel/" + targets.front().name + "/" + named.name).c_str(),
                                   BM_Kernel, targets.front(), named.design);
  // The speed table's designs on one thread, by CPU time: the kernel on the best target against
  // the plain path.
  for (const NamedDesign& named : SpeedDesigns()) {
    benchmark::RegisterBenchmark((std::string("BM_Speed/kernel/") + named.name).c_str(), BM_Kernel,
                                 targets.front(), named.design);
    benchmark::RegisterBenchmark((std::string("BM_Speed/plain/") + named.name).c_str(),
                                 BM_PlainRuns, named.design);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
