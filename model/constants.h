#pragma once

#include <array>
#include <cstdint>

#include "model/model_parameters.h"

// The categories of behaviour and their rules, and the sizes of the standard design, which the
// window always runs. The model itself takes every size from the ModelParameters of its state.
namespace quillane {

using Category = std::uint8_t;

inline constexpr int GroupA = 1, GroupB = 2;
inline constexpr int Desirable = 1, Undesirable = 2;

// Group code: 1 (A) for categories 1 and 2, 2 (B) for 3 and 4.
constexpr int GroupCode(Category c) {
  return c <= 2 ? GroupA : GroupB;
}
// Valence code: 1 (desirable) for odd categories, 2 (undesirable) for even ones.
constexpr int ValenceCode(Category c) {
  return c % 2 == 1 ? Desirable : Undesirable;
}
// The category of a group code and a valence code.
constexpr Category CategoryOf(int group, int valence) {
  return static_cast<Category>(2 * (group - 1) + valence);
}
// Behaviours of that group and valence in a design.
constexpr int PresentedCount(const ModelParameters& design, int group, int valence) {
  return design.Presented(CategoryOf(group, valence));
}

inline constexpr ModelParameters StandardDesign{};
inline constexpr int FeatureCount = StandardDesign.FeatureCount();
inline constexpr int StimulusCount = StandardDesign.StimulusCount();
// Number of stimuli of each category 1..4 in every stimulus set of the standard design.
inline constexpr std::array<int, 5> PresentedCounts = {
    0, StandardDesign.Presented(1), StandardDesign.Presented(2), StandardDesign.Presented(3),
    StandardDesign.Presented(4)};
constexpr int PresentedCount(int group, int valence) {
  return PresentedCount(StandardDesign, group, valence);
}

}  // namespace quillane
