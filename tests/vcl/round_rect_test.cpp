/*
 * Checks rounded rectangles from three sides: exact pixels for a small corner, equality with an
 * ellipse or a plain rectangle at the extremes of the corner size, and a large box with a thick
 * pen. The large box combines the general shape checks with exact samples of its edges and one
 * corner, since symmetry carries that corner over to the others.
 */
#include <gtest/gtest.h>

#include "pixel_picture.h"
#include "shape_properties.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

TEST(RoundRect, ThreeByThreeCornersCutOnePixelEach) {
  TCanvas canvas(6, 22);
  // Pen and brush share a colour so that the pictures show the silhouette alone, whatever part of
  // it is outline.
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clRed;
  canvas.RoundRect(1, 1, 5, 21, 3, 3);
  const QImage& image = canvas.Surface().Image();
  EXPECT_EQ(PictureOf(image, QRect(0, 0, 6, 3)), (Picture{"......", "..RR..", ".RRRR."}));
  EXPECT_EQ(PictureOf(image, QRect(0, 19, 6, 3)), (Picture{".RRRR.", "..RR..", "......"}));
  ExpectFillsBoxExactly(image, QRect(1, 1, 4, 20));
  // The box is 4 wide and 20 high, and a single pixel is missing at every corner: 80 - 4 = 76.
  EXPECT_EQ(CountPixels(image, image.rect(), clRed), 4 * 20 - 4);
}

struct SameAsCase {
  const char* name;
  int cornerWidth, cornerHeight;
  bool likeEllipse;  // otherwise like Rectangle
};

class RoundRectLimits : public ::testing::TestWithParam<SameAsCase> {};

// The box is 12 by 9 pixels. Corners of that size or larger leave no straight edge and must equal
// the ellipse, while a zero or negative corner size must give square corners, even if only one of
// the two is zero.
TEST_P(RoundRectLimits, MatchEllipseOrRectangle) {
  const SameAsCase& c = GetParam();
  TCanvas round(14, 12);
  round.Brush.Color = clYellow;
  round.RoundRect(1, 1, 13, 10, c.cornerWidth, c.cornerHeight);
  TCanvas plain(14, 12);
  plain.Brush.Color = clYellow;
  if (c.likeEllipse)
    plain.Ellipse(1, 1, 13, 10);
  else
    plain.Rectangle(1, 1, 13, 10);
  // Both canvases use the same size, brush and default pen, so a difference can come only from the
  // shape.
  EXPECT_EQ(PictureOf(round.Surface().Image()), PictureOf(plain.Surface().Image()));
}

INSTANTIATE_TEST_SUITE_P(Canvas, RoundRectLimits,
                         ::testing::Values(SameAsCase{"CornerAsLargeAsTheBox", 12, 9, true},
                                           SameAsCase{"CornerLargerThanTheBox", 50, 40, true},
                                           SameAsCase{"NoCorner", 0, 0, false},
                                           SameAsCase{"NoCornerWidth", 0, 6, false},
                                           SameAsCase{"NoCornerHeight", 6, 0, false},
                                           SameAsCase{"NegativeCorner", -4, -4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rounded box around the stimulus area: pen width 3, corners of 30 × 30.
TEST(RoundRect, ThickRoundedBox) {
  TCanvas canvas(250, 220);
  canvas.Pen.Width = 3;
  canvas.Brush.Color = clYellow;
  canvas.RoundRect(10, 30, 240, 210, 30, 30);
  const QImage& image = canvas.Surface().Image();
  const QRect box(10, 30, 230, 180);
  ExpectFillsBoxExactly(image, box);
  ExpectMirrorSymmetric(image, box);
  ExpectConvexRows(image, box);
  // The samples reach one pixel beyond the box, so they fix the position of the edge as well as
  // its thickness: y = 29 is white, 30 to 32 are pen and 33 is brush.
  EXPECT_EQ(PictureOf(image, QRect(125, 29, 1, 6)),
            (Picture{".", "K", "K", "K", "Y", "Y"}));                      // top edge, 3 thick
  EXPECT_EQ(PictureOf(image, QRect(9, 120, 6, 1)), (Picture{".KKKYY"}));   // left edge
  EXPECT_EQ(PictureOf(image, QRect(236, 120, 5, 1)), (Picture{"YKKK."}));  // right edge
  EXPECT_EQ(PictureOf(image, QRect(125, 206, 1, 5)), (Picture{"Y", "K", "K", "K", "."}));
  // The top-left corner; the other three mirror it.
  EXPECT_EQ(
      PictureOf(image, QRect(10, 30, 16, 16)),
      (Picture{"...........KKKKK", ".........KKKKKKK", ".......KKKKKKKKK", "......KKKKKYYYYY",
               ".....KKKKYYYYYYY", "....KKKYYYYYYYYY", "...KKKYYYYYYYYYY", "..KKKYYYYYYYYYYY",
               "..KKKYYYYYYYYYYY", ".KKKYYYYYYYYYYYY", ".KKKYYYYYYYYYYYY", "KKKYYYYYYYYYYYYY",
               "KKKYYYYYYYYYYYYY", "KKKYYYYYYYYYYYYY", "KKKYYYYYYYYYYYYY", "KKKYYYYYYYYYYYYY"}));
}

}  // namespace
}  // namespace vcl::test
