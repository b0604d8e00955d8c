#pragma once

#include <array>
#include <string_view>

#include "vcl/canvas.h"

// The four panels: the two charts, the legend and the work area.
namespace quillane::ui {

inline constexpr int ChartWidth = 220;
inline constexpr int ChartHeight = 220;
inline constexpr int RecallBoxWidth = 220;
inline constexpr int LegendBoxWidth = 220;

// Indexed by group code and by valence code.
inline constexpr std::array<std::string_view, 3> GroupLabel = {"", "A", "B"};
inline constexpr std::array<std::string_view, 3> ValenceLabel = {"", "+", "-"};

// Font of the panel texts; the legend's labels use it at LabelFontSize.
inline constexpr const char* PanelFontName = "Times New Roman";
inline constexpr int PanelFontSize = 11;
inline constexpr int LabelFontSize = 18;

// Pixels per behaviour of the recall panel's bars, and per unit of z of the evaluation bars.
inline constexpr int RecallBarScale = 5;
inline constexpr int EvaluationBarScale = 25;
inline constexpr int EvaluationAxis = 110;

// The rounded box of the stimulus area on the work area.
inline constexpr int StimulusAreaLeft = 10, StimulusAreaTop = 30;
inline constexpr int StimulusAreaRight = 240, StimulusAreaBottom = 210;

// Height in pixels of the evaluation bar of a z score: 25 × z formed exactly, then rounded to
// the nearest integer with an exact half going to the even neighbour.
int EvaluationBarHeight(double z);

}  // namespace quillane::ui
