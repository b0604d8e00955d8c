#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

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

}  // namespace
}  // namespace quillane
