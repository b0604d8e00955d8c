#pragma once

#include <type_traits>

#include "model/model_parameters.h"

namespace quillane {

// The sizes of the standard design, known to the compiler. The inner loops of a run are written
// once over a sizes object: a ModelParameters, read at run time, or this, with which the compiler
// unrolls them for the runs the window and most batches make. It answers the same size questions
// as a ModelParameters of the standard sizes.
struct StandardSizes {
  static constexpr ModelParameters design{};
  static constexpr int group_features = design.group_features;
  static constexpr int group_noise = design.group_noise;
  static constexpr int valence_features = design.valence_features;
  static constexpr int valence_noise = design.valence_noise;
  static constexpr int StimulusCount() { return design.StimulusCount(); }
  static constexpr int FeatureCount() { return design.FeatureCount(); }
  static constexpr int GroupFirst() { return design.GroupFirst(); }
  static constexpr int GroupLast() { return design.GroupLast(); }
  static constexpr int GroupNoiseFirst() { return design.GroupNoiseFirst(); }
  static constexpr int GroupNoiseLast() { return design.GroupNoiseLast(); }
  static constexpr int ValenceFirst() { return design.ValenceFirst(); }
  static constexpr int ValenceLast() { return design.ValenceLast(); }
  static constexpr int ValenceNoiseFirst() { return design.ValenceNoiseFirst(); }
  static constexpr int ValenceNoiseLast() { return design.ValenceNoiseLast(); }
};

constexpr bool HasStandardSizes(const ModelParameters& d) {
  constexpr ModelParameters s = StandardSizes::design;
  return d.group_features == s.group_features && d.group_noise == s.group_noise &&
         d.valence_features == s.valence_features && d.valence_noise == s.valence_noise &&
         d.StimulusCount() == s.StimulusCount();
}

// f(StandardSizes{}) when the design has the standard sizes, else f(a copy of the design): a
// copy, so that stores of feature bytes, which may alias anything, do not make the compiler read
// the sizes again.
template <class F>
decltype(auto) WithSizes(const ModelParameters& design, F&& f) {
  if (HasStandardSizes(design)) return f(StandardSizes{});
  return f(ModelParameters(design));
}

// f(traces, features) with both as compile-time constants (std::integral_constant) when they are
// the standard design's, else as ints.
template <class F>
decltype(auto) WithCounts(int traces, int features, F&& f) {
  using Traces = std::integral_constant<int, StandardSizes::StimulusCount()>;
  using Features = std::integral_constant<int, StandardSizes::FeatureCount()>;
  if (traces == Traces::value && features == Features::value) return f(Traces{}, Features{});
  return f(traces, features);
}

// f(traces) with the count as a compile-time constant when it is the standard design's.
template <class F>
decltype(auto) WithTraceCount(int traces, F&& f) {
  using Traces = std::integral_constant<int, StandardSizes::StimulusCount()>;
  if (traces == Traces::value) return f(Traces{});
  return f(traces);
}

}  // namespace quillane
