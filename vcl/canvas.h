#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "vcl/colors.h"
#include "vcl/surface.h"

namespace vcl {

struct TPen {
  TColor Color = clBlack;
  int Width = 1;  // widths below 1 draw as 1
};

struct TBrush {
  TColor Color = clWhite;
};

enum TFontStyle : std::uint8_t { fsBold };

// A set of font styles: Font.Style = {fsBold}; Font.Style = {}.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle style : styles) bits_ |= Bit(style);
  }
  constexpr bool Contains(TFontStyle style) const { return (bits_ & Bit(style)) != 0; }
  constexpr bool operator==(const TFontStyles&) const = default;

 private:
  static constexpr std::uint8_t Bit(TFontStyle style) {
    return static_cast<std::uint8_t>(1u << style);
  }
  std::uint8_t bits_ = 0;
};

struct TFont {
  std::string Name = "Times New Roman";  // UTF-8; resolved through InstallFontSubstitutes
  TFontStyles Style;
  TColor Color = clWindowText;
  int Size = 9;  // points at 96 pixels per inch: character height round(Size * 96 / 72) pixels
};

// Draws into a box of a surface. Coordinates are relative to the box's top-left corner and
// nothing is drawn outside the box. Pen, Brush and Font keep their values between calls; the
// owner sets the starting ones by assigning them. No drawing is anti-aliased.
//
// Shapes (Rectangle, Ellipse, RoundRect) take left, top, right, bottom in either order of the
// two x and of the two y values, and cover the pixels from the smaller value to the larger one
// minus 1. A shape of zero width or height draws nothing. The outline is Pen.Width pixels thick
// and lies inside the covered pixels: a pixel whose horizontal or vertical distance to the
// outside of the shape is at most Pen.Width is drawn in Pen.Color, every other covered pixel in
// Brush.Color. A shape at most twice the pen width wide or high is all pen colour. Which pixels
// an ellipse or a rounded corner covers is set out in rounded_shape.h.
//
// Lines leave out their end point; the current position starts at (0, 0). A pen wider than 1 paints
// at every point (x, y) of the line the Pen.Width × Pen.Width square whose top-left pixel is (x −
// (Width − 1) / 2, y − (Width − 1) / 2).
//
// After each call that may change pixels, the surface reports the changed rectangle.
class TCanvas {
 public:
  TCanvas(TSurface& surface, const QRect& box);
  // A canvas with a white surface of its own, the box being the whole surface.
  TCanvas(int width, int height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  void Rectangle(int left, int top, int right, int bottom);
  // The ellipse inscribed in the covered pixels, symmetric about both of their centre lines.
  void Ellipse(int left, int top, int right, int bottom);
  // Corners cut by an ellipse of cornerWidth × cornerHeight pixels, each clamped to between 0
  // (square corners) and the shape's own size (an ellipse).
  void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  void MoveTo(int x, int y);
  // A line from the current position to (x, y) without (x, y), which becomes the current
  // position.
  void LineTo(int x, int y);
  // The text cell (as wide as the text's advance, as high as the font's line height) with its
  // top-left at (x, y), filled with Brush.Color; the text on it in Font.Color. Nothing of the
  // glyphs is drawn outside the cell.
  void TextOut(int x, int y, const std::string& text);

  TSurface& Surface() { return *surface_; }
  const QRect& Box() const { return box_; }

 private:
  void DrawShape(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);

  std::unique_ptr<TSurface> ownSurface_;
  TSurface* surface_;
  QRect box_;
  QPoint penPos_;
};

}  // namespace vcl
