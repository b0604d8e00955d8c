#pragma once

#include <array>
#include <cstdint>

#include "model/constants.h"

namespace quillane {

// Features 1..26, each +1, -1 or 0 (lost, or left out of a probe); element 0 is unused.
using FeatureVector = std::array<std::int8_t, FeatureCount + 1>;

}  // namespace quillane
