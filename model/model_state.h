#pragma once

#include <array>
#include <cstdint>

#include "model/constants.h"
#include "model/feature_vector.h"

namespace quillane {

// The whole state of the model, in fixed-size arrays numbered from 1. The window keeps one
// instance for its whole life; a batch gives each worker its own. Everything starts at zero.
struct ModelState {
  std::array<FeatureVector, StimulusCount + 1> Stimuli{};
  std::array<FeatureVector, StimulusCount + 1> Memory{};
  std::array<std::array<std::int8_t, GroupFeatureCount + 1>, 3> GroupPattern{};
  std::array<std::array<std::int8_t, ValenceFeatureCount + 1>, 3> ValencePattern{};
  std::array<Category, StimulusCount + 1> StimulusCategory{};
};

}  // namespace quillane
