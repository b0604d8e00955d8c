#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "model/model_state.h"
#include "model/random_source.h"

namespace quillane {

// +1 for a real draw below 0.5, -1 for 0.5 or more.
template <RandomStream R>
std::int8_t RandomSign(R& rng) {
  return RandomBelow(rng, 0.5) ? 1 : -1;
}

template <class Pattern>
int PatternSum(const Pattern& pattern) {
  int sum = 0;
  for (std::size_t f = 1; f < pattern.size(); ++f) sum += pattern[f];
  return sum;
}

// Draws group patterns until the two are exact negations and neither is constant, then a
// non-constant desirable valence pattern whose negation is the undesirable one. The tries are drawn
// into local arrays and only the accepted patterns are stored, so that the generator's state can
// stay in registers while it draws.
template <RandomStream R>
void MakePrototypes(ModelState& m, R& rng) {
  auto gp = m.GroupPattern;
  for (;;) {
    for (int g = 1; g <= 2; ++g)
      for (int f = 1; f <= GroupFeatureCount; ++f) gp[g][f] = RandomSign(rng);
    int differing = 0;
    for (int f = 1; f <= GroupFeatureCount; ++f) differing += gp[1][f] != gp[2][f];
    if (differing < GroupFeatureCount) continue;
    if (std::abs(PatternSum(gp[1])) >= GroupFeatureCount ||
        std::abs(PatternSum(gp[2])) >= GroupFeatureCount)
      continue;
    break;
  }
  m.GroupPattern = gp;
  auto vp = m.ValencePattern;
  do {
    for (int f = 1; f <= ValenceFeatureCount; ++f) {
      vp[1][f] = RandomSign(rng);
      vp[2][f] = static_cast<std::int8_t>(-vp[1][f]);
    }
  } while (std::abs(PatternSum(vp[1])) >= ValenceFeatureCount);
  m.ValencePattern = vp;
}

// Fills the categories in blocks of the presented counts, then makes ten passes that swap each
// position k (39 down to 2) with a position drawn from 1 .. k-1.
template <RandomStream R>
void MakeStimulusOrder(ModelState& m, R& rng) {
  auto& order = m.StimulusCategory;
  int position = 1;
  for (Category c = 1; c <= 4; ++c)
    for (int i = 0; i < PresentedCounts[c]; ++i) order[position++] = c;
  for (int pass = 0; pass < ShufflePasses; ++pass) {
    // The partners of a pass are drawn before any exchange, as in MakePrototypes.
    std::array<int, StimulusCount + 1> partner;
    for (int k = StimulusCount; k >= 2; --k) partner[k] = 1 + rng.Random(k - 1);
    for (int k = StimulusCount; k >= 2; --k) std::swap(order[k], order[partner[k]]);
  }
}

// Builds stimulus k from the patterns of its category's group and valence and random noise. The
// noise of a stimulus is drawn before it is stored, for the same reason as in MakePrototypes.
template <RandomStream R>
void MakeStimuli(ModelState& m, R& rng) {
  constexpr int GroupNoise = GroupNoiseLast - GroupNoiseFirst + 1;
  constexpr int ValenceNoise = ValenceNoiseLast - ValenceNoiseFirst + 1;
  for (int k = 1; k <= StimulusCount; ++k) {
    std::array<std::int8_t, GroupNoise + ValenceNoise> noise;
    for (auto& sign : noise) sign = RandomSign(rng);
    const Category c = m.StimulusCategory[k];
    auto& s = m.Stimuli[k];
    const auto& group = m.GroupPattern[GroupCode(c)];
    const auto& valence = m.ValencePattern[ValenceCode(c)];
    for (int f = GroupFirst; f <= GroupLast; ++f) s[f] = group[f - GroupFirst + 1];
    for (int f = GroupNoiseFirst; f <= GroupNoiseLast; ++f) s[f] = noise[f - GroupNoiseFirst];
    for (int f = ValenceFirst; f <= ValenceLast; ++f) s[f] = valence[f - ValenceFirst + 1];
    for (int f = ValenceNoiseFirst; f <= ValenceNoiseLast; ++f)
      s[f] = noise[GroupNoise + f - ValenceNoiseFirst];
  }
}

// Reseeds and draws a new pair of prototypes, a new presentation order and new stimuli.
template <RandomStream R>
void DefaultValues(ModelState& m, R& rng) {
  rng.Randomize();
  MakePrototypes(m, rng);
  MakeStimulusOrder(m, rng);
  MakeStimuli(m, rng);
}

}  // namespace quillane
