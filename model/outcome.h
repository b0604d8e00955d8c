#pragma once

#include <array>

#include "model/account.h"
#include "model/recall.h"

namespace quillane {

// What one simulated participant of any account reports: the evaluations of the groups as z
// scores (A first), the table of attributions in cued recall ([recalled group][valence]), and
// the number of traces that faded (0 for an account that keeps no traces).
struct Outcome {
  std::array<double, 2> z{};
  RecallCounts counts{};
  int faded = 0;
};

// How much more favourably the participant judged group A than group B, on the scale of a z: half
// of z_A - z_B. Where the account's evaluations mirror each other it is z_A itself, as it is.
constexpr double FavourOfA(const Outcome& outcome, AccountId account) {
  if (InfoOf(account).mirrored) return outcome.z[0];
  return (outcome.z[0] - outcome.z[1]) / 2;
}

}  // namespace quillane
