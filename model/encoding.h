#pragma once

#include <array>
#include <cstdint>

#include "model/model_state.h"
#include "model/random_source.h"

namespace quillane {

// Trace k becomes an exact copy of stimulus k.
inline void StoreTrace(ModelState& m, int k) {
  m.Memory[k] = m.Stimuli[k];
}

inline int LostFeatures(const FeatureVector& trace) {
  int lost = 0;
  for (int f = 1; f <= FeatureCount; ++f) lost += trace[f] == 0;
  return lost;
}

// One draw per feature, in order: a draw below the loss probability loses the feature.
// Returns the number of features of the trace that are lost afterwards. All draws come before
// the trace is changed, so that the generator's state can stay in registers while it draws.
template <RandomStream R>
int ForgetTrace(ModelState& m, int k, R& rng) {
  std::array<std::int8_t, FeatureCount + 1> keep;  // all bits set where the feature survives
  for (int f = 1; f <= FeatureCount; ++f) keep[f] = RandomBelow(rng, LossProbability) ? 0 : -1;
  auto& trace = m.Memory[k];
  for (int f = 1; f <= FeatureCount; ++f) trace[f] = static_cast<std::int8_t>(trace[f] & keep[f]);
  return LostFeatures(trace);
}

inline bool IsFaded(int lostFeatures) {
  return lostFeatures > FadeThreshold;
}

}  // namespace quillane
