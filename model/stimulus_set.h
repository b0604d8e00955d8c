#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "model/model_state.h"
#include "model/random_source.h"
#include "model/sizes.h"

namespace quillane {

// +1 for a real draw below 0.5, -1 for 0.5 or more. Written as arithmetic on the outcome, since
// a branch on a random outcome is mispredicted half of the time.
template <RandomStream R>
std::int8_t RandomSign(R& rng) {
  const int below = RandomBelow(rng, Half);
  return static_cast<std::int8_t>(2 * below - 1);
}

// The signs of n draws (n <= 64) as bits: bit i is set where draw i gives +1.
template <RandomStream R>
std::uint64_t SignBits(R& rng, int n) {
  std::uint64_t bits = 0;
  for (int i = 0; i < n; ++i) bits |= std::uint64_t{RandomBelow(rng, Half)} << i;
  return bits;
}

// Bits 0 .. n-1 set.
constexpr std::uint64_t LowBits(int n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Writes features 1..n of a pattern from its sign bits: +1 where set, -1 where not; `sign`
// negates them.
inline void WritePattern(std::span<std::int8_t> pattern, std::uint64_t bits, int n, int sign) {
  for (int f = 1; f <= n; ++f)
    pattern[f] = static_cast<std::int8_t>(sign * (((bits >> (f - 1)) & 1) != 0 ? 1 : -1));
}

// The steps of DefaultValues over the sizes of sizes.h; the functions below them take the sizes
// from the model's design.
namespace sized {

// Draws group patterns in blocks of 2 x group_features (A's features, then B's) until the two
// differ in every feature and neither is constant, so that B's is the negation of A's; then
// desirable valence patterns in blocks of valence_features until one is not constant; its
// negation is the undesirable one. The tries are kept as sign bits, which the conditions test at
// once, and only the accepted patterns are stored.
template <RandomStream R, class Sizes>
void MakePrototypes(ModelState& m, R& rng, const Sizes& sizes) {
  const int groupFeatures = sizes.group_features;
  const std::uint64_t allGroup = LowBits(groupFeatures);
  std::uint64_t a = 0, b = 0;
  do {
    a = SignBits(rng, groupFeatures);
    b = SignBits(rng, groupFeatures);
  } while ((a ^ b) != allGroup || a == 0 || a == allGroup);
  WritePattern(m.GroupPattern[GroupA], a, groupFeatures, 1);
  WritePattern(m.GroupPattern[GroupB], a, groupFeatures, -1);
  const int valenceFeatures = sizes.valence_features;
  const std::uint64_t allValence = LowBits(valenceFeatures);
  std::uint64_t v = 0;
  do {
    v = SignBits(rng, valenceFeatures);
  } while (v == 0 || v == allValence);
  WritePattern(m.ValencePattern[Desirable], v, valenceFeatures, 1);
  WritePattern(m.ValencePattern[Undesirable], v, valenceFeatures, -1);
}

// Fills the categories in blocks of the presented counts, then makes shuffle_passes passes that
// swap each position k (the last down to 2) with a position drawn from 1 .. k-1.
template <RandomStream R, class Sizes>
void MakeStimulusOrder(ModelState& m, R& rng, const Sizes& sizes) {
  const ModelParameters& design = m.Parameters();
  const int n = sizes.StimulusCount();
  Category* order = m.StimulusCategory.data();
  int position = 1;
  for (Category c = 1; c <= 4; ++c)
    for (int i = 0; i < design.Presented(c); ++i) order[position++] = c;
  for (int pass = 0; pass < design.shuffle_passes; ++pass) {
    // The partners of a pass are drawn before any exchange, as in MakePrototypes.
    std::array<int, MaxStimuli + 1> partner;
    for (int k = n; k >= 2; --k) partner[k] = 1 + rng.Random(k - 1);
    for (int k = n; k >= 2; --k) std::swap(order[k], order[partner[k]]);
  }
}

// Builds stimulus k from the patterns of its category's group and valence and random noise: its
// group noise, then its valence noise. The noise of a stimulus is drawn before it is stored, for
// the same reason as in MakePrototypes.
template <RandomStream R, class Sizes>
void MakeStimuli(ModelState& m, R& rng, const Sizes& s) {
  for (int k = 1; k <= s.StimulusCount(); ++k) {
    std::array<std::int8_t, 2 * MaxNoiseFeatures> noise;
    for (int i = 0; i < s.group_noise + s.valence_noise; ++i) noise[i] = RandomSign(rng);
    const Category c = m.StimulusCategory[k];
    std::int8_t* stimulus = m.Stimuli[k].data();
    const std::int8_t* group = m.GroupPattern[GroupCode(c)].data();
    const std::int8_t* valence = m.ValencePattern[ValenceCode(c)].data();
    for (int j = 0; j < s.group_features; ++j) stimulus[s.GroupFirst() + j] = group[1 + j];
    for (int j = 0; j < s.group_noise; ++j) stimulus[s.GroupNoiseFirst() + j] = noise[j];
    for (int j = 0; j < s.valence_features; ++j) stimulus[s.ValenceFirst() + j] = valence[1 + j];
    for (int j = 0; j < s.valence_noise; ++j)
      stimulus[s.ValenceNoiseFirst() + j] = noise[s.group_noise + j];
  }
}

}  // namespace sized

template <RandomStream R>
void MakePrototypes(ModelState& m, R& rng) {
  WithSizes(m.Parameters(), [&](const auto& sizes) { sized::MakePrototypes(m, rng, sizes); });
}
template <RandomStream R>
void MakeStimulusOrder(ModelState& m, R& rng) {
  WithSizes(m.Parameters(), [&](const auto& sizes) { sized::MakeStimulusOrder(m, rng, sizes); });
}
template <RandomStream R>
void MakeStimuli(ModelState& m, R& rng) {
  WithSizes(m.Parameters(), [&](const auto& sizes) { sized::MakeStimuli(m, rng, sizes); });
}

// Reseeds and draws a new pair of prototypes, a new presentation order and new stimuli.
template <RandomStream R>
void DefaultValues(ModelState& m, R& rng) {
  rng.Randomize();
  WithSizes(m.Parameters(), [&](const auto& sizes) {
    sized::MakePrototypes(m, rng, sizes);
    sized::MakeStimulusOrder(m, rng, sizes);
    sized::MakeStimuli(m, rng, sizes);
  });
}

}  // namespace quillane
