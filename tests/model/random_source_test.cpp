/*
 * Checks the generator's raw 64-bit outputs, the real and integer draws made from them, and how
 * seeds are chosen, reported and replayed. The fixed values depend on the order of the draws and
 * on how many outputs each one uses up. A change to either breaks them even if the numbers stay
 * equally random.
 */
#include "model/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace quillane {
namespace {

// First outputs of xoshiro256** seeded by SplitMix64, as computed by an independent
// implementation of the two published algorithms (docs/reproducing.md states them).
TEST(Xoshiro256, MatchesTheDocumentedStream) {
  struct Case {
    std::uint64_t seed;
    std::uint64_t outputs[3];
  };
  const Case cases[] = {
      {0, {0x99ec5f36cb75f2b4, 0xbf6e1f784956452a, 0x1a5f849d4933e6e0}},
      {1, {0xb3f2af6d0fc710c5, 0x853b559647364cea, 0x92f89756082a4514}},
      {UINT64_MAX, {0x8f5520d52a7ead08, 0xc476a018caa1802d, 0x81de31c0d260469e}},
  };
  for (const Case& c : cases) {
    Xoshiro256 gen(c.seed);
    for (std::uint64_t expected : c.outputs) EXPECT_EQ(gen.Next(), expected) << "seed " << c.seed;
  }
}

TEST(RandomSource, DrawsAreTheTopBitsOfOneOutputEach) {
  RandomSource rng(42);
  EXPECT_EQ(rng.Random(), 0.08386297105988216);
  EXPECT_EQ(rng.Random(38), 14);
}

TEST(RandomSource, RandomizeWithAFixedSeedReturnsToItsStart) {
  RandomSource rng(7);
  const double first = rng.Random();
  rng.Random(10);
  rng.Randomize();
  EXPECT_EQ(rng.Random(), first);
  EXPECT_EQ(rng.Seed(), 7u);
}

TEST(RandomSource, ClockSeededSourceReportsTheSeedItUsed) {
  RandomSource clock;
  clock.Randomize();
  // The seed is read after Randomize, so the replay starts from the one now in use.
  RandomSource replay(clock.Seed());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(clock.Random(), replay.Random());
}

TEST(RandomSource, ClockSeedsStayBelowTwoToThe53AndUseItsRange) {
  std::uint64_t largest = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t seed = ClockSeed();
    ASSERT_LT(seed, ClockSeedLimit);
    // A double holds whole numbers exactly up to 2^53, so a seed below that survives the round
    // trip, while a larger one could come back rounded.
    EXPECT_EQ(static_cast<std::uint64_t>(static_cast<double>(seed)), seed);
    largest = std::max(largest, seed);
  }
  EXPECT_GE(largest, ClockSeedLimit / 2);  // fails by chance with probability 2^-1000
}

TEST(RandomSource, IntegerDrawStaysInRange) {
  RandomSource rng(3);
  for (int i = 0; i < 10000; ++i) {
    // Runs n through 1 to 38; for n = 1 the only value allowed is 0.
    const int n = 1 + i % 38;
    const int v = rng.Random(n);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, n);
  }
}

}  // namespace
}  // namespace quillane
