/*
 * Checks the drawing state of a canvas: its defaults, that pen, brush and font settings last from
 * call to call, and that canvases on one surface do not share them. Results are compared as
 * pictures with one letter per pixel, or by counting pixels of a colour.
 */
#include <gtest/gtest.h>

#include "pixel_picture.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

TEST(CanvasDefaults, BlackPenOfWidthOneAndWhiteBrush) {
  TSurface surface(6, 5, clYellow);
  TCanvas canvas(surface, QRect(0, 0, 6, 5));
  // The right and bottom edges are exclusive, so this covers columns and rows 1 to 4, with a 2 by
  // 2 white inside.
  canvas.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(PictureOf(surface.Image()),
            (Picture{"YYYYYY", "YKKKKY", "YK..KY", "YK..KY", "YKKKKY"}));
}

TEST(CanvasDefaults, OwnSurfaceIsWhiteAndBoxIsAllOfIt) {
  TCanvas canvas(7, 3);
  EXPECT_EQ(canvas.Box(), QRect(0, 0, 7, 3));
  EXPECT_EQ(CountPixels(canvas.Surface().Image(), QRect(0, 0, 7, 3), clWhite), 21);
}

TEST(CanvasState, PenAndBrushStaySetForLaterCalls) {
  TCanvas canvas(12, 5);
  canvas.Pen.Color = clRed;
  canvas.Pen.Width = 2;
  canvas.Brush.Color = clBlue;
  canvas.Rectangle(0, 0, 5, 5);
  canvas.Rectangle(6, 0, 11, 5);
  const QImage& image = canvas.Surface().Image();
  EXPECT_EQ(PictureOf(image, QRect(0, 0, 5, 5)), PictureOf(image, QRect(6, 0, 5, 5)));
  // A pen of width 2 takes two pixels from each side of the 5 by 5 square, which leaves 5 - 2 * 2
  // = 1 blue pixel.
  EXPECT_EQ(PictureOf(image, QRect(0, 0, 5, 5)),
            (Picture{"RRRRR", "RRRRR", "RRBRR", "RRRRR", "RRRRR"}));
}

TEST(CanvasState, FontStaysSetForLaterCalls) {
  TCanvas canvas(200, 40);
  canvas.Font.Style = {fsBold};
  canvas.Font.Color = clNavy;
  canvas.Font.Size = 11;
  canvas.TextOut(0, 0, "B Group");
  canvas.TextOut(100, 0, "B Group");
  const QImage& image = canvas.Surface().Image();
  EXPECT_GT(CountPixels(image, QRect(0, 0, 100, 40), clNavy), 0);
  EXPECT_EQ(PictureOf(image, QRect(0, 0, 100, 40)), PictureOf(image, QRect(100, 0, 100, 40)));
}

TEST(CanvasState, EachCanvasKeepsItsOwnPenBrushAndPosition) {
  TSurface surface(12, 4);
  TCanvas first(surface, QRect(0, 0, 6, 4));
  TCanvas second(surface, QRect(6, 0, 6, 4));
  first.Pen.Color = clRed;
  first.Brush.Color = clGreen;
  first.MoveTo(0, 3);
  second.MoveTo(5, 0);
  // Drawn between the first canvas's MoveTo and LineTo: with a shared position, the first canvas's
  // line would start from (5, 4) instead of (0, 3).
  second.LineTo(5, 4);
  first.LineTo(6, 3);
  first.Rectangle(0, 0, 3, 3);
  second.Rectangle(0, 0, 3, 3);
  EXPECT_EQ(PictureOf(surface.Image()),
            (Picture{"RRR...KKK..K", "RGR...K.K..K", "RRR...KKK..K", "RRRRRR.....K"}));
}

}  // namespace
}  // namespace vcl::test
