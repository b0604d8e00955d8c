#pragma once

// The exposure animation on the work area: a frame around the current stimulus in the stimulus
// grid, and a disc that moves from beside the big figure to the edge of the thought bubble.
namespace quillane::ui {

// The frame around a stimulus-grid anchor (x, y): corners (x - 7, y - 14) and (x + 7, y + 16),
// just outside the small figure's erasing rectangle.
inline constexpr int FrameLeft = -7, FrameTop = -14, FrameRight = 7, FrameBottom = 16;

// Disc of step i (1 to DiscSteps): Ellipse(cx - DiscRadius, DiscTop, cx + DiscRadius,
// DiscBottom) with cx = DiscStartX + DiscStepX * i.
inline constexpr int DiscSteps = 40;
inline constexpr int DiscStartX = 100;
inline constexpr int DiscStepX = 5;
inline constexpr int DiscRadius = 5;
inline constexpr int DiscTop = 240, DiscBottom = 250;

// The pause at each step when "fast" is not ticked: a count of empty passes, not a time.
inline constexpr int PauseOuterPasses = 3000;
inline constexpr int PauseInnerPasses = 1000;

// Runs the empty passes of one pause; they are really executed, whatever the optimiser does.
void Pause();

}  // namespace quillane::ui
