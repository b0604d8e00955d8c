#pragma once

#include <array>
#include <cstdint>

// The fixed sizes and rules of the model. Arrays are numbered from 1; element 0 is unused.
namespace quillane {

inline constexpr int FeatureCount = 26;
inline constexpr int StimulusCount = 39;

// Feature ranges of a vector: the group half is 1-12, the valence half 13-26.
inline constexpr int GroupFirst = 1, GroupLast = 6;
inline constexpr int GroupNoiseFirst = 7, GroupNoiseLast = 12;
inline constexpr int ValenceFirst = 13, ValenceLast = 19;
inline constexpr int ValenceNoiseFirst = 20, ValenceNoiseLast = 26;
inline constexpr int GroupFeatureCount = GroupLast - GroupFirst + 1;        // 6
inline constexpr int ValenceFeatureCount = ValenceLast - ValenceFirst + 1;  // 7

inline constexpr double LossProbability = 0.3;
inline constexpr int FadeThreshold = 8;  // a trace with more lost features than this is faded
inline constexpr int ShufflePasses = 10;

using Category = std::uint8_t;

// Number of stimuli of each category 1..4 in every stimulus set.
inline constexpr std::array<int, 5> PresentedCounts = {0, 18, 8, 9, 4};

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
constexpr int PresentedCount(int group, int valence) {
  return PresentedCounts[2 * (group - 1) + valence];
}

}  // namespace quillane
