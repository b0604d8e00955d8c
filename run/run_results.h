#pragma once

#include <array>

#include "model/recall.h"

namespace quillane {

// What a run hands on besides its log: the two z scores (A first), the recall table and the
// number of traces drawn faded.
struct RunResults {
  std::array<double, 2> z{};
  RecallCounts counts{};
  int faded = 0;
};

}  // namespace quillane
