#pragma once

#include "quillane/parameters.h"

namespace quillane {

// The animated window draws the exemplar memory's traces of the standard design's behaviours and
// features; a point of that account with the same counts and feature blocks can be watched there
// whatever its loss, exponent, fade and shuffle passes.
constexpr bool Watchable(const ModelParameters& design) {
  const ModelParameters standard;
  return design.account == AccountId::Exemplar && design.a_desirable == standard.a_desirable &&
         design.a_undesirable == standard.a_undesirable &&
         design.b_desirable == standard.b_desirable &&
         design.b_undesirable == standard.b_undesirable &&
         design.group_features == standard.group_features &&
         design.group_noise == standard.group_noise &&
         design.valence_features == standard.valence_features &&
         design.valence_noise == standard.valence_noise;
}

}  // namespace quillane
