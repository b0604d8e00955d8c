#pragma once

#include <cstdint>

#include "model/random_source.h"

namespace quillane {

// A seeded source that counts the real draws made of it.
struct CountingSource {
  explicit CountingSource(std::uint64_t seed) : source(seed) {}
  RandomSource source;
  int reals = 0;
  void Randomize() { source.Randomize(); }
  double Random() {
    ++reals;
    return source.Random();
  }
  std::int32_t Random(std::int32_t n) { return source.Random(n); }
};

}  // namespace quillane
