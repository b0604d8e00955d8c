#pragma once

#include <vector>

#include "model/constants.h"
#include "model/measure_buffers.h"
#include "model/model_parameters.h"
#include "model/numbered_rows.h"

namespace quillane {

// The whole state of the model for one design, in arrays numbered from 1. The window keeps one
// instance for its whole life; a batch gives each worker its own. Everything starts at zero.
// The arrays are allocated when the state is made; a state made for the largest design of a
// sweep takes every smaller one without allocating again.
struct ModelState {
  ModelState() : ModelState(ModelParameters{}) {}
  explicit ModelState(const ModelParameters& design);

  // Takes the design's sizes (arrays whose shape changes start at zero again).
  void SetParameters(const ModelParameters& design);
  const ModelParameters& Parameters() const { return parameters_; }

  FeatureRows Stimuli;         // stimulus 1..n in presentation order: +1, -1
  FeatureRows Memory;          // trace k holds stimulus k: +1, -1, 0 where lost
  FeatureRows GroupPattern;    // 1 = group A, 2 = group B; group_features features
  FeatureRows ValencePattern;  // 1 = desirable, 2 = undesirable; valence_features features
  std::vector<Category> StimulusCategory;  // category of stimulus 1..n (element 0 unused)
  MeasureBuffers buffers;

 private:
  ModelParameters parameters_;
};

// A design at least as large as each of the given ones in every size: a state made for it takes
// any of them without allocating.
ModelParameters LargestDesign(const std::vector<ModelParameters>& designs);

}  // namespace quillane
