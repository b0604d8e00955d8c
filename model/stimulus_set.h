#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "model/model_state.h"
#include "model/random_source.h"

namespace quillane {

// +1 for a real draw below 0.5, -1 for 0.5 or more.
template <RandomStream R>
std::int8_t RandomSign(R& rng) {
  return rng.Random() < 0.5 ? 1 : -1;
}

template <class Pattern>
int PatternSum(const Pattern& pattern) {
  int sum = 0;
  for (std::size_t f = 1; f < pattern.size(); ++f) sum += pattern[f];
  return sum;
}

// Draws group patterns until the two are exact negations and neither is constant, then a
// non-constant desirable valence pattern whose negation is the undesirable one.
template <RandomStream R>
void MakePrototypes(ModelState& m, R& rng) {
  auto& gp = m.GroupPattern;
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
  auto& vp = m.ValencePattern;
  do {
    for (int f = 1; f <= ValenceFeatureCount; ++f) {
      vp[1][f] = RandomSign(rng);
      vp[2][f] = static_cast<std::int8_t>(-vp[1][f]);
    }
  } while (std::abs(PatternSum(vp[1])) >= ValenceFeatureCount);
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
    for (int k = StimulusCount; k >= 2; --k) {
      const int j = 1 + rng.Random(k - 1);
      std::swap(order[k], order[j]);
    }
  }
}

// Builds stimulus k from the patterns of its category's group and valence and random noise.
template <RandomStream R>
void MakeStimuli(ModelState& m, R& rng) {
  for (int k = 1; k <= StimulusCount; ++k) {
    const Category c = m.StimulusCategory[k];
    auto& s = m.Stimuli[k];
    const auto& group = m.GroupPattern[GroupCode(c)];
    const auto& valence = m.ValencePattern[ValenceCode(c)];
    for (int f = GroupFirst; f <= GroupLast; ++f) s[f] = group[f - GroupFirst + 1];
    for (int f = GroupNoiseFirst; f <= GroupNoiseLast; ++f) s[f] = RandomSign(rng);
    for (int f = ValenceFirst; f <= ValenceLast; ++f) s[f] = valence[f - ValenceFirst + 1];
    for (int f = ValenceNoiseFirst; f <= ValenceNoiseLast; ++f) s[f] = RandomSign(rng);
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
