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
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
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

// After construction the lockstep kernel allocates nothing, however many blocks it runs.
TEST(LockstepKernel, AllocatesNothingAfterConstruction) {
  kernel::LockstepKernel lockstep;
  std::vector<RunResults> results(1000);
  const long before = allocations.load();
  for (std::uint64_t seed : {1ull, 5000ull}) lockstep.Run(seed, results);
  EXPECT_EQ(allocations.load(), before);
  EXPECT_NE(results[0].z, results[1].z);
}

}  // namespace
}  // namespace quillane
