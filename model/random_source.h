#pragma once

#include <concepts>
#include <cstdint>
#include <optional>

namespace quillane {

// What the model needs of a random source: one stream shared by a real draw on [0, 1) and an
// integer draw on 0 .. n-1, and a reseed.
template <class R>
concept RandomStream = requires(R r, std::int32_t n) {
  r.Randomize();
  { r.Random() } -> std::same_as<double>;
  { r.Random(n) } -> std::same_as<std::int32_t>;
};

// The least integer u with u * 2^-53 not below p, for p in [0, 1]: a real draw of u * 2^-53 is
// below p exactly when u is below it. p * 2^53 is exact.
constexpr std::uint64_t DrawThreshold(double p) {
  const double scaled = p * 0x1.0p53;
  const auto whole = static_cast<std::uint64_t>(scaled);
  return static_cast<double>(whole) < scaled ? whole + 1 : whole;
}

// A probability with its threshold worked out once, for many draws against it.
struct Chance {
  explicit constexpr Chance(double probability)
      : p(probability), threshold(DrawThreshold(probability)) {}
  double p;
  std::uint64_t threshold;
};

// A random sign (+1 below it) and a tied attribution (group A below it) are decided on one half.
inline constexpr Chance Half(0.5);

// rng.Random() < chance.p: one real draw, compared with p. A source that can decide the
// comparison on the integer behind its draw (RandomSource) does so, with the same outcome and
// the same draw.
template <RandomStream R>
bool RandomBelow(R& rng, const Chance& chance) {
  if constexpr (requires {
                  { rng.RandomBelow(chance) } -> std::same_as<bool>;
                })
    return rng.RandomBelow(chance);
  else
    return rng.Random() < chance.p;
}

// SplitMix64, used to expand a 64-bit seed into the generator's state.
class SplitMix64 {
 public:
  explicit constexpr SplitMix64(std::uint64_t seed) : state_(seed) {}
  constexpr std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

// xoshiro256**, seeded with four successive SplitMix64 outputs.
class Xoshiro256 {
 public:
  explicit constexpr Xoshiro256(std::uint64_t seed) { Seed(seed); }
  constexpr void Seed(std::uint64_t seed) {
    SplitMix64 mix(seed);
    for (auto& word : s_) word = mix.Next();
  }
  constexpr std::uint64_t Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

 private:
  static constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4]{};
};

// Seeds taken from the clock stay below this, so that every tool that reads numbers as doubles
// (R, Excel, JSON readers) reads them exactly; seeds a user gives may take all 64 bits.
inline constexpr std::uint64_t ClockSeedLimit = std::uint64_t{1} << 53;

// A seed from the clock mixed with a hardware random value, below ClockSeedLimit.
std::uint64_t ClockSeed();

// The default random source. Constructed with a seed, every Randomize resets the generator to
// that seed's initial state, so a run is reproduced from its seed. Constructed without one, every
// Randomize takes a fresh clock seed; Seed() reports the seed of the last Randomize.
class RandomSource {
 public:
  RandomSource() : fixed_(std::nullopt), seed_(ClockSeed()), gen_(seed_) {}
  explicit RandomSource(std::uint64_t seed) : fixed_(seed), seed_(seed), gen_(seed) {}

  void Randomize() {
    seed_ = fixed_ ? *fixed_ : ClockSeed();
    gen_.Seed(seed_);
  }
  // (next >> 11) * 2^-53: one of the 2^53 evenly spaced doubles in [0, 1).
  double Random() { return static_cast<double>(gen_.Next() >> 11) * 0x1.0p-53; }
  // ((next >> 11) * n) >> 53: an integer in 0 .. n-1 for 1 <= n < 2^11.
  std::int32_t Random(std::int32_t n) {
    return static_cast<std::int32_t>(((gen_.Next() >> 11) * static_cast<std::uint64_t>(n)) >> 53);
  }
  // Random() < chance.p, decided on the integer u behind the draw: the real draw is exactly
  // u * 2^-53, which is below p exactly when u is below the threshold. One draw.
  bool RandomBelow(const Chance& chance) { return (gen_.Next() >> 11) < chance.threshold; }
  std::uint64_t Seed() const { return seed_; }

 private:
  std::optional<std::uint64_t> fixed_;
  std::uint64_t seed_;
  Xoshiro256 gen_;
};

}  // namespace quillane
