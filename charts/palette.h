#pragma once

#include <array>
#include <cstdint>

// The colours of the groups and valences, shared by the charts and the window so that a chart
// shows a group or a valence in the colour the window gives it. Index 0 of the arrays is unused:
// groups and valences are coded from 1.
namespace quillane::palette {

struct Rgb {
  std::uint8_t red, green, blue;
};

inline constexpr Rgb Black = {0, 0, 0};
inline constexpr Rgb White = {255, 255, 255};
inline constexpr Rgb Red = {255, 0, 0};
inline constexpr Rgb Blue = {0, 0, 255};
inline constexpr Rgb Green = {0, 128, 0};
inline constexpr Rgb Yellow = {255, 255, 0};
inline constexpr Rgb Gray = {128, 128, 128};
inline constexpr Rgb Navy = {0, 0, 128};
inline constexpr Rgb Fuchsia = {255, 0, 255};
inline constexpr Rgb Aqua = {0, 255, 255};

// By group code (1 A, 2 B), for the evaluation bars.
inline constexpr std::array<Rgb, 3> Groups = {White, Yellow, Green};
// The presented counts beside the recall bars.
inline constexpr Rgb Presented = Gray;
// By valence code (1 desirable, 2 undesirable), for figures, recall bars and the disc.
inline constexpr std::array<Rgb, 3> Valences = {White, Red, Blue};
// By valence code, for traces drawn faded.
inline constexpr std::array<Rgb, 3> Faded = {White, Fuchsia, Aqua};
// Lines of the charts.
inline constexpr Rgb Line = Navy;
// Lines of a chart that draws several series (one per account), in turn: colours that stay apart
// to every kind of colour vision (Okabe and Ito's blue, vermillion, green and purple).
inline constexpr std::array<Rgb, 4> Series = {Rgb{0, 114, 178}, Rgb{213, 94, 0}, Rgb{0, 158, 115},
                                              Rgb{204, 121, 167}};

}  // namespace quillane::palette
