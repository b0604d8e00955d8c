#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "kernel/lockstep_kernel.h"
#include "run/experiment.h"

// Counts every allocation of this test program, to show that a whole run allocates nothing.
static std::atomic<long> allocations{0};

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Not inlined: GCC 12 would see the free of memory from an inlined operator new and warn of a
// mismatch that is not there.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace quillane {
namespace {

// Takes every line, so that the run formats them all, and keeps none.
class CountingLog final : public ResultsLog {
 public:
  void Add(std::string_view) override { ++lines; }
  int lines = 0;
};

TEST(RunExperiment, AllocatesNothingOnTheHeap) {
  static ModelState model;
  RandomSource rng(21);
  NullDrawing drawing;
  CountingLog log;
  LocaleDecimalSeparator();  // the locale is looked up once per program
  const long before = allocations.load();
  const RunResults results = RunExperiment(model, rng, drawing, log);
  EXPECT_EQ(allocations.load(), before);
  EXPECT_EQ(log.lines, 10);
  EXPECT_EQ(
      results.counts[1][1] + results.counts[1][2] + results.counts[2][1] + results.counts[2][2],
      39);
}

// A state made for the largest of some designs takes each of them, in any order, and runs it
// without touching the heap: a worker of a sweep allocates only when it starts.
TEST(RunExperiment, AStateMadeForTheLargestDesignRunsEverySmallerOneWithoutAllocating) {
  std::vector<ModelParameters> designs(5);
  designs[1].a_desirable = 300;
  designs[1].exponent = 7;
  designs[2].group_features = 12;
  designs[2].valence_noise = 64;
  designs[3].valence_features = 64;
  designs[3].group_noise = 64;  // more than 127 features
  designs[4].a_undesirable = 1;
  designs[4].b_desirable = 1;
  designs[4].loss = 0.9;
  ModelState model(LargestDesign(designs));
  RandomSource rng(5);
  NullDrawing drawing;
  CountingLog log;
  LocaleDecimalSeparator();
  for (int round = 0; round < 2; ++round) {
    for (const ModelParameters& design : designs) {
      const long before = allocations.load();
      model.SetParameters(design);
      RunExperiment(model, rng, drawing, log);
      EXPECT_EQ(allocations.load(), before)
          << design.StimulusCount() << " stimuli, " << design.FeatureCount() << " features";
    }
  }
}

// After construction and Reserve for the largest design the lockstep kernel allocates nothing,
// however many blocks it runs and whatever designs it takes between them, of the standard sizes
// or others.
TEST(LockstepKernel, AllocatesNothingAfterConstruction) {
  kernel::LockstepKernel lockstep;
  std::vector<ModelParameters> designs(6);
  designs[1].exponent = 15;
  designs[1].loss = 0.9;
  designs[2].shuffle_passes = 100;
  designs[2].fade = 0;
  designs[3].a_desirable = 300;
  designs[3].b_desirable = 100;
  designs[4].group_noise = 12;
  designs[4].valence_noise = 20;
  designs[5].group_features = 8;
  designs[5].valence_features = 24;
  designs[5].b_desirable = 18;
  lockstep.Reserve(LargestDesign(designs));
  std::vector<RunResults> results(1000);
  const long before = allocations.load();
  for (std::uint64_t seed : {1ull, 5000ull}) {
    for (const ModelParameters& design : designs) {
      lockstep.SetParameters(design);
      lockstep.Run(seed, results);
    }
  }
  EXPECT_EQ(allocations.load(), before);
  EXPECT_NE(results[0].z, results[1].z);
}

}  // namespace
}  // namespace quillane
