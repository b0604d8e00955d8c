/*
 * Checks filled rectangles pixel by pixel: a ring in pen colour lying wholly inside the box, with
 * brush colour in what remains. The parameterised cases draw one rectangle on a fresh canvas and
 * compare the complete picture, covering swapped corners, empty boxes and pens too wide for the
 * box. A separate test draws a rectangle that runs far off the canvas.
 */
#include <gtest/gtest.h>

#include "pixel_picture.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

struct RectangleCase {
  const char* name;
  // Right and bottom are exclusive: 1, 1, 5, 4 covers columns 1 to 4 and rows 1 to 3.
  int left, top, right, bottom;
  int penWidth;
  Picture expected;
};

class RectanglePixels : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(RectanglePixels, CoverPenRingAndBrushInside) {
  const RectangleCase& c = GetParam();
  TCanvas canvas(8, 7);
  canvas.Pen.Color = clRed;
  canvas.Pen.Width = c.penWidth;
  canvas.Brush.Color = clBlue;
  // The corners go in exactly as the case lists them, so putting reversed ones in order is left to
  // Rectangle.
  canvas.Rectangle(c.left, c.top, c.right, c.bottom);
  EXPECT_EQ(PictureOf(canvas.Surface().Image()), c.expected);
}

// Shared by the ordered, reversed and zero-width-pen cases, which must all agree to the pixel. A
// reversed box that kept its exclusive edge on the wrong side would appear shifted by one.
const Picture kRingAt1_1_5_4{
    "........", ".RRRR...", ".RBBR...", ".RRRR...", "........", "........", "........",
};
// Expected when left equals right or top equals bottom. The pen adds nothing of its own there, not
// even at width 2.
const Picture kBlank{
    "........", "........", "........", "........", "........", "........", "........",
};

// Wide pens eat into the brush area from both sides: on the full 8 by 7 canvas, width 2 leaves 4
// by 3 brush pixels and width 3 leaves 2 by 1. Once the box is lower than two pen widths no brush
// remains, as with 3 rows and width 2, yet the pen still stays within the box. A box one row high
// keeps one row of pen, whatever the extra width.
INSTANTIATE_TEST_SUITE_P(
    Canvas, RectanglePixels,
    ::testing::Values(RectangleCase{"Ordered", 1, 1, 5, 4, 1, kRingAt1_1_5_4},
                      RectangleCase{"XReversed", 5, 1, 1, 4, 1, kRingAt1_1_5_4},
                      RectangleCase{"YReversed", 1, 4, 5, 1, 1, kRingAt1_1_5_4},
                      RectangleCase{"BothReversed", 5, 4, 1, 1, 1, kRingAt1_1_5_4},
                      RectangleCase{"PenWidthZeroDrawsAsOne", 1, 1, 5, 4, 0, kRingAt1_1_5_4},
                      RectangleCase{"TwoByTwoIsAllPen",
                                    2,
                                    2,
                                    4,
                                    4,
                                    1,
                                    {"........", "........", "..RR....", "..RR....", "........",
                                     "........", "........"}},
                      RectangleCase{"SinglePixel",
                                    3,
                                    3,
                                    4,
                                    4,
                                    1,
                                    {"........", "........", "........", "...R....", "........",
                                     "........", "........"}},
                      RectangleCase{"ZeroWidthDrawsNothing", 3, 1, 3, 5, 1, kBlank},
                      RectangleCase{"ZeroHeightDrawsNothing", 1, 3, 6, 3, 1, kBlank},
                      RectangleCase{"ZeroHeightWidePenDrawsNothing", 1, 3, 6, 3, 2, kBlank},
                      RectangleCase{"PenWidthTwoRingInside",
                                    0,
                                    0,
                                    8,
                                    7,
                                    2,
                                    {"RRRRRRRR", "RRRRRRRR", "RRBBBBRR", "RRBBBBRR", "RRBBBBRR",
                                     "RRRRRRRR", "RRRRRRRR"}},
                      RectangleCase{"PenWidthThreeRingInside",
                                    0,
                                    0,
                                    8,
                                    7,
                                    3,
                                    {"RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRBBRRR", "RRRRRRRR",
                                     "RRRRRRRR", "RRRRRRRR"}},
                      RectangleCase{"LowerThanTwoPenWidthsIsAllPen",
                                    1,
                                    1,
                                    7,
                                    4,
                                    2,
                                    {"........", ".RRRRRR.", ".RRRRRR.", ".RRRRRR.", "........",
                                     "........", "........"}},
                      RectangleCase{"OneRowHighWithWidePen",
                                    1,
                                    5,
                                    7,
                                    6,
                                    2,
                                    {"........", "........", "........", "........", "........",
                                     ".RRRRRR.", "........"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The panels start with a rectangle from their origin to the far corner of the window, far
// beyond the box: only its top and left edges fall inside, the rest of the box is brush.
TEST(RectangleBeyondTheBox, ShowsOnlyTopAndLeftEdges) {
  // Pen colour and width keep their defaults, which the picture shows as black and one pixel. The
  // right edge would lie at x = 882 and the bottom edge at y = 687, both outside this 6 by 5
  // canvas.
  TCanvas canvas(6, 5);
  canvas.Brush.Color = clYellow;
  canvas.Rectangle(0, 0, 883, 688);
  EXPECT_EQ(PictureOf(canvas.Surface().Image()),
            (Picture{"KKKKKK", "KYYYYY", "KYYYYY", "KYYYYY", "KYYYYY"}));
}

}  // namespace
}  // namespace vcl::test
