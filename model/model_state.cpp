/*
 * Sizes the arrays of a model state for a design. The constructor reserves room and then lets
 * SetParameters give the arrays their shape; both go through EachArray, so the two cannot
 * disagree. LargestDesign yields a design whose room suffices for a whole list.
 */
#include "model/model_state.h"

#include <algorithm>

namespace quillane {
namespace {

// Calls shape(array, rows, width) for every numbered array of the state and of its measures, with
// its shape in the design: the one place where those shapes are written down.
template <class Shape>
void EachArray(ModelState& m, const ModelParameters& d, Shape shape) {
  const int n = d.StimulusCount();
  // One more than the features, as element 0 is unused: 27 in the standard design. The echo rows
  // below start at element 0 and need no extra.
  const int vector = d.FeatureCount() + 1;
  shape(m.Stimuli, n, vector);
  shape(m.Memory, n, vector);
  shape(m.GroupPattern, 2, d.group_features + 1);
  shape(m.ValencePattern, 2, d.valence_features + 1);
  MeasureBuffers& b = m.buffers;
  shape(b.groupProbes, 2, vector);
  shape(b.groupActivations, 2, n + 1);
  shape(b.evaluationEcho, 2, d.valence_features);
  shape(b.valenceProbes, n, vector);
  shape(b.valenceActivations, 1, n + 1);
  shape(b.recallEcho, n, d.group_features);
}

}  // namespace

ModelState::ModelState(const ModelParameters& design) {
  EachArray(*this, design, [](auto& array, int rows, int width) { array.Reserve(rows, width); });
  const int n = design.StimulusCount();
  StimulusCategory.reserve(static_cast<std::size_t>(n + 1));
  buffers.columns.Reserve(n, design.FeatureCount());
  // One layout serves both measures, so its width must hold the larger of the valence and the
  // group block.
  buffers.rows.Reserve(n, std::max(design.group_features, design.valence_features));
  buffers.coverage.Reserve(n);
  buffers.table.Reserve(design.FeatureCount());
  SetParameters(design);
}

// Arrays whose shape stays the same keep their values, so after a change of loss alone Memory
// still holds the earlier traces.
void ModelState::SetParameters(const ModelParameters& design) {
  parameters_ = design;
  EachArray(*this, design, [](auto& array, int rows, int width) { array.Shape(rows, width); });
  StimulusCategory.resize(static_cast<std::size_t>(design.StimulusCount() + 1));
  buffers.coverage.Reset();
  // Rebuilt on every call because the exponent can change while all shapes stay the same.
  buffers.table.Build(design.FeatureCount(), design.exponent);
}

// Takes the maximum of each size separately: 18 and 8 with 10 and 20 give 18 and 20, more stimuli
// than either design has. The remaining members, such as loss and exponent, come from the first
// design; an empty list gives the standard one.
ModelParameters LargestDesign(const std::vector<ModelParameters>& designs) {
  ModelParameters largest = designs.empty() ? ModelParameters{} : designs.front();
  for (const ModelParameters& d : designs)
    for (int ModelParameters::*size :
         {&ModelParameters::a_desirable, &ModelParameters::a_undesirable,
          &ModelParameters::b_desirable, &ModelParameters::b_undesirable,
          &ModelParameters::group_features, &ModelParameters::group_noise,
          &ModelParameters::valence_features, &ModelParameters::valence_noise})
      largest.*size = std::max(largest.*size, d.*size);
  return largest;
}

}  // namespace quillane
