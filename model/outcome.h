#pragma once

#include <array>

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

}  // namespace quillane
