#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace quillane::fit {

// The SplitMix64 finaliser: a bijection of 64-bit words that spreads every input bit over the
// whole output.
constexpr std::uint64_t Mix64(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// What a draw is for, so that the draws of one attempt never share a key.
enum class DrawPurpose : std::uint64_t { Proposal = 1, Simulation = 2, Check = 3, DataSet = 4 };

// The key of every draw of one attempt of one particle: a hash of the counters alone, so that a
// draw does not depend on which thread makes it or when.
constexpr std::uint64_t DrawKey(std::uint64_t seed, std::uint64_t generation,
                                std::uint64_t particle, std::uint64_t attempt,
                                DrawPurpose purpose) {
  std::uint64_t h = Mix64(seed + 0x9e3779b97f4a7c15ULL);
  h = Mix64(h ^ (generation + 0x632be59bd9b4e019ULL));
  h = Mix64(h ^ (particle + 0x85157af5ULL));
  h = Mix64(h ^ (attempt + 0xa0761d6478bd642fULL));
  return Mix64(h ^ static_cast<std::uint64_t>(purpose));
}

// Numbers drawn from one key: the k-th is the hash of the key and k.
class CounterDraws {
 public:
  explicit constexpr CounterDraws(std::uint64_t key) : key_(key) {}
  constexpr std::uint64_t Next() { return Mix64(key_ + 0x9e3779b97f4a7c15ULL * ++count_); }
  // Uniform on [0, 1), 53 bits.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Uniform on {0, ..., n - 1}, n > 0.
  std::uint64_t Below(std::uint64_t n) {
    return static_cast<std::uint64_t>(Uniform() * static_cast<double>(n)) % n;
  }
  // Standard normal, by Box-Muller (one of the pair).
  double Normal() {
    const double u = 1.0 - Uniform();  // (0, 1]
    const double v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
  }

 private:
  std::uint64_t key_;
  std::uint64_t count_ = 0;
};

}  // namespace quillane::fit
