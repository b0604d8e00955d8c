#pragma once

#include <array>

#include "quillane/palette.h"
#include "ui/grid_cell.h"
#include "vcl/canvas.h"
#include "vcl/colors.h"

// The stick figure at its two sizes: each shape's box relative to the figure's anchor, the
// centre of the body.
namespace quillane::ui {

struct Box {
  int left, top, right, bottom;
};

enum class ShapeKind { Rectangle, Ellipse, RoundRect };

struct FigureShape {
  ShapeKind kind;
  Box box;
};

// The corner ellipse of the large figure's arms, 3 × 3 pixels.
inline constexpr int ArmCorner = 3;

struct FigureGeometry {
  std::array<FigureShape, 4> trunk;                // body, head, left leg, right leg
  std::array<std::array<FigureShape, 2>, 3> arms;  // [group code]: left arm, right arm
  Box erase;                                       // covers both arm positions
};

inline constexpr FigureGeometry LargeFigure = {
    .trunk = {{{ShapeKind::Rectangle, {-6, -10, 6, 10}},
               {ShapeKind::Ellipse, {-5, -20, 5, -10}},
               {ShapeKind::Rectangle, {-6, 8, -1, 30}},
               {ShapeKind::Rectangle, {1, 8, 6, 30}}}},
    .arms = {{{},
              {{{ShapeKind::RoundRect, {-12, -10, -8, 10}},
                {ShapeKind::RoundRect, {8, -10, 12, 10}}}},
              {{{ShapeKind::RoundRect, {-12, -26, -8, -6}},
                {ShapeKind::RoundRect, {8, -26, 12, -6}}}}}},
    .erase = {-12, -26, 12, 30},
};

inline constexpr FigureGeometry SmallFigure = {
    .trunk = {{{ShapeKind::Rectangle, {-3, -5, 3, 5}},
               {ShapeKind::Ellipse, {-3, -10, 3, -5}},
               {ShapeKind::Rectangle, {-3, 4, -1, 15}},
               {ShapeKind::Rectangle, {1, 4, 3, 15}}}},
    .arms = {{{},
              {{{ShapeKind::Rectangle, {-6, -5, -4, 5}}, {ShapeKind::Rectangle, {4, -5, 6, 5}}}},
              {{{ShapeKind::Rectangle, {-6, -13, -4, -3}},
                {ShapeKind::Rectangle, {4, -13, 6, -3}}}}}},
    .erase = {-6, -13, 6, 15},
};

// The big figure of the current stimulus, at the lower left of the work area.
inline constexpr Anchor BigFigureAnchor = {50, 250};

constexpr vcl::TColor ToTColor(palette::Rgb c) {
  return vcl::RGB(c.red, c.green, c.blue);
}
constexpr std::array<vcl::TColor, 3> ToTColors(const std::array<palette::Rgb, 3>& c) {
  return {ToTColor(c[0]), ToTColor(c[1]), ToTColor(c[2])};
}

inline constexpr std::array<vcl::TColor, 3> GroupColors = ToTColors(palette::Groups);
inline constexpr vcl::TColor PresentedColor = ToTColor(palette::Presented);
inline constexpr std::array<vcl::TColor, 3> ValenceColors = ToTColors(palette::Valences);
inline constexpr std::array<vcl::TColor, 3> FadedColors = ToTColors(palette::Faded);

// Pen and brush both in `color`, then the trunk and the arms of `group` in drawing order.
void DrawFigure(vcl::TCanvas& canvas, const FigureGeometry& figure, Anchor anchor, int group,
                vcl::TColor color);
// Pen and brush white over the figure's erasing rectangle.
void EraseFigure(vcl::TCanvas& canvas, const FigureGeometry& figure, Anchor anchor);

}  // namespace quillane::ui
