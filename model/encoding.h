#pragma once

#include <array>
#include <cstdint>

#include "model/model_state.h"
#include "model/random_source.h"
#include "model/sizes.h"

namespace quillane {

// Features of the trace that are 0.
inline int LostFeatures(std::span<const std::int8_t> trace) {
  int lost = 0;
  for (std::size_t f = 1; f < trace.size(); ++f) lost += trace[f] == 0;
  return lost;
}

namespace sized {

// Trace k becomes an exact copy of stimulus k.
template <class Sizes>
void StoreTrace(ModelState& m, int k, const Sizes& sizes) {
  const std::int8_t* stimulus = m.Stimuli[k].data();
  std::int8_t* trace = m.Memory[k].data();
  for (int f = 1; f <= sizes.FeatureCount(); ++f) trace[f] = stimulus[f];
}

// One draw per feature, in order: a draw below the loss probability loses the feature.
// Returns the number of features of the trace that are lost afterwards. All draws come before
// the trace is changed, so that the generator's state can stay in registers while it draws.
template <RandomStream R, class Sizes>
int ForgetTrace(ModelState& m, int k, const Chance& loss, R& rng, const Sizes& sizes) {
  const int features = sizes.FeatureCount();
  std::array<std::int8_t, MaxFeatures + 1> keep;  // all bits set where the feature survives
  for (int f = 1; f <= features; ++f) {
    const int lost = RandomBelow(rng, loss);  // arithmetic on it, not a branch, as in RandomSign
    keep[f] = static_cast<std::int8_t>(lost - 1);
  }
  std::int8_t* trace = m.Memory[k].data();
  int zeros = 0;
  for (int f = 1; f <= features; ++f) {
    trace[f] = static_cast<std::int8_t>(trace[f] & keep[f]);
    zeros += trace[f] == 0;
  }
  return zeros;
}

}  // namespace sized

inline void StoreTrace(ModelState& m, int k) {
  WithSizes(m.Parameters(), [&](const auto& sizes) { sized::StoreTrace(m, k, sizes); });
}

template <RandomStream R>
int ForgetTrace(ModelState& m, int k, const Chance& loss, R& rng) {
  return WithSizes(m.Parameters(),
                   [&](const auto& sizes) { return sized::ForgetTrace(m, k, loss, rng, sizes); });
}
template <RandomStream R>
int ForgetTrace(ModelState& m, int k, R& rng) {
  return ForgetTrace(m, k, Chance(m.Parameters().loss), rng);
}

// A trace is faded when it lost more features than the design's threshold.
inline bool IsFaded(const ModelParameters& design, int lostFeatures) {
  return lostFeatures > design.fade;
}

}  // namespace quillane
