/*
 * Checks that a canvas draws relative to its box's corner and changes no pixel outside the box,
 * even when a shape is much larger. The changed area is found by comparing the surface with a new
 * one of the same size. ClipCase entries run different calls across the box's edges under one
 * rule, while the single tests fix exact positions and pixel counts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "pixel_picture.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

const QRect kBox(10, 20, 8, 6);  // x 10 to 17, y 20 to 25

TEST(CanvasBox, OriginIsTheBoxTopLeft) {
  TSurface surface(30, 30);
  TCanvas canvas(surface, kBox);
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clRed;
  canvas.Rectangle(0, 0, 3, 2);
  EXPECT_EQ(DifferenceBounds(TSurface(30, 30).Image(), surface.Image()), QRect(10, 20, 3, 2));
  EXPECT_EQ(CountPixels(surface.Image(), QRect(10, 20, 3, 2), clRed), 6);
}

TEST(CanvasBox, ShapeLargerThanTheBoxFillsExactlyTheBox) {
  TSurface surface(30, 30);
  TCanvas canvas(surface, kBox);
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clBlue;
  // The outline falls outside the box on all sides, so only the blue inside is seen and all 8 * 6
  // = 48 pixels are blue.
  canvas.Rectangle(-5, -5, 100, 100);
  EXPECT_EQ(DifferenceBounds(TSurface(30, 30).Image(), surface.Image()), kBox);
  EXPECT_EQ(CountPixels(surface.Image(), kBox, clBlue), kBox.width() * kBox.height());
}

struct ClipCase {
  const char* name;
  std::function<void(TCanvas&)> draw;
};

class ClippedCalls : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClippedCalls, ChangeOnlyPixelsOfTheBox) {
  TSurface surface(30, 30);
  TCanvas canvas(surface, kBox);
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clBlue;
  canvas.Font.Color = clYellow;
  GetParam().draw(canvas);
  const QRect changed = DifferenceBounds(TSurface(30, 30).Image(), surface.Image());
  // A call that drew nothing would stay inside the box trivially, so some change is required
  // first.
  EXPECT_FALSE(changed.isEmpty());
  EXPECT_TRUE(kBox.contains(changed))
      << changed.x() << "," << changed.y() << " " << changed.width() << "x" << changed.height();
}

// Every case starts or ends beyond the 8 by 6 box but also reaches into it, as the test needs
// both: something to cut off and something left to see.
INSTANTIATE_TEST_SUITE_P(
    Canvas, ClippedCalls,
    ::testing::Values(
        ClipCase{"RectangleOverTopLeft", [](TCanvas& c) { c.Rectangle(-3, -3, 4, 4); }},
        ClipCase{"RectangleOverBottomRight", [](TCanvas& c) { c.Rectangle(5, 4, 20, 20); }},
        ClipCase{"EllipseAcrossAllEdges", [](TCanvas& c) { c.Ellipse(-6, -6, 14, 12); }},
        ClipCase{"RoundRectAcrossAllEdges", [](TCanvas& c) { c.RoundRect(-6, -6, 14, 12, 6, 6); }},
        ClipCase{"HorizontalLineThroughTheBox",
                 [](TCanvas& c) {
                   c.MoveTo(-5, 2);
                   c.LineTo(20, 2);
                 }},
        ClipCase{"WideDiagonalLineThroughTheBox",
                 [](TCanvas& c) {
                   // The width matters here: clipping only the centre line would let the pen's
                   // extra pixels spill over the edge.
                   c.Pen.Width = 3;
                   c.MoveTo(-5, -5);
                   c.LineTo(20, 20);
                 }},
        ClipCase{"TextOverTheTopLeftCorner", [](TCanvas& c) { c.TextOut(-3, -3, "WgWgWg"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasBox, LineThroughTheBoxCoversItsWholeRow) {
  TSurface surface(30, 30);
  TCanvas canvas(surface, kBox);
  canvas.Pen.Color = clRed;
  canvas.MoveTo(-5, 2);
  canvas.LineTo(20, 2);
  // Of the columns -5 to 19 the box keeps 0 to 7, and its row 2 is surface row 22. The second
  // count, over the whole image, shows that no red pixel lies elsewhere.
  EXPECT_EQ(CountPixels(surface.Image(), QRect(10, 22, 8, 1), clRed), 8);
  EXPECT_EQ(CountPixels(surface.Image(), surface.Image().rect(), clRed), 8);
}

TEST(CanvasBox, NeighbouringCanvasesDoNotDrawIntoEachOther) {
  TSurface surface(20, 10);
  TCanvas left(surface, QRect(0, 0, 10, 10));
  TCanvas right(surface, QRect(10, 0, 10, 10));
  // With pen and brush alike, outline and inside look the same and one count covers the whole box.
  left.Pen.Color = left.Brush.Color = clYellow;
  right.Pen.Color = right.Brush.Color = clGreen;
  left.Rectangle(0, 0, 883, 688);
  // Drawn last and starting at -100, so any spill to the left would overwrite yellow pixels.
  right.Rectangle(-100, -100, 883, 688);
  EXPECT_EQ(CountPixels(surface.Image(), QRect(0, 0, 10, 10), clYellow), 100);
  EXPECT_EQ(CountPixels(surface.Image(), QRect(10, 0, 10, 10), clGreen), 100);
}

TEST(CanvasBox, BoxReachingBeyondTheSurfaceIsCutAtItsEdge) {
  TSurface surface(30, 30);
  // The box asks for columns and rows 25 to 34, but the surface ends at 29, which leaves 5 by 5
  // pixels.
  TCanvas canvas(surface, QRect(25, 25, 10, 10));
  canvas.Brush.Color = clBlue;
  canvas.Pen.Color = clBlue;
  canvas.Rectangle(0, 0, 10, 10);
  // The line and the text also run past the surface's edge, so the one check at the end covers
  // three kinds of call.
  canvas.MoveTo(0, 0);
  canvas.LineTo(10, 10);
  canvas.TextOut(0, 0, "Wide text beyond");
  EXPECT_EQ(DifferenceBounds(TSurface(30, 30).Image(), surface.Image()), QRect(25, 25, 5, 5));
}

}  // namespace
}  // namespace vcl::test
