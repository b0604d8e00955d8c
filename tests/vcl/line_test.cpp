/*
 * Draws lines on small canvases and compares the resulting pixels with pictures written out as
 * text. Every parameterised case sets the pen, moves to a start point, feeds a path to LineTo and
 * then checks the whole canvas. The rule behind the pictures is that a line paints its first point
 * but not its target, and that the target becomes the start of the next line. The separate tests
 * cover a line without a preceding MoveTo, and a frame erased by drawing it again in the
 * background colour.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pixel_picture.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

struct LineCase {
  const char* name;
  int penWidth;
  QPoint start;
  std::vector<QPoint> path;  // successive LineTo targets
  // Seven rows of eight characters, the size of the canvas in the test body. The comparison is for
  // the whole picture, so a missing row or a short string fails even if the painted pixels are
  // right.
  Picture expected;
};

class LinePixels : public ::testing::TestWithParam<LineCase> {};

// Direction matters because the target is left out: from (1, 2) to (6, 2) the pixels are x = 1 to
// 5, while the same two points swapped give x = 6 down to 2.
TEST_P(LinePixels, LeaveOutTheEndPoint) {
  const LineCase& c = GetParam();
  TCanvas canvas(8, 7);
  canvas.Pen.Color = clRed;
  canvas.Pen.Width = c.penWidth;
  canvas.MoveTo(c.start.x(), c.start.y());
  // Consecutive targets share a corner that is painted once, as the start of the second line. With
  // start (1, 1) and targets (4, 1) and (4, 4), the first line stops at x = 3, the second paints
  // (4, 1) to (4, 3), and (4, 4) stays white.
  for (const QPoint& p : c.path) canvas.LineTo(p.x(), p.y());
  EXPECT_EQ(PictureOf(canvas.Surface().Image()), c.expected);
}

// Shallow fixes how halves round: from (0, 0) to (4, 2) the exact y at x = 1 is 0.5 and at x = 3
// is 1.5, and the pixels lie at y = 1 and y = 2, the larger neighbour. Pen width 2 puts a square
// at x to x + 1 and y to y + 1 for every point, so points 1 to 4 cover columns 1 to 5. Width 3
// reaches one pixel to both sides, so points 2 and 3 cover columns 1 to 4. The case names become
// test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(Canvas, LinePixels,
                         ::testing::Values(LineCase{"Rightwards",
                                                    1,
                                                    {1, 2},
                                                    {{6, 2}},
                                                    {"........", "........", ".RRRRR..", "........",
                                                     "........", "........", "........"}},
                                           LineCase{"Leftwards",
                                                    1,
                                                    {6, 2},
                                                    {{1, 2}},
                                                    {"........", "........", "..RRRRR.", "........",
                                                     "........", "........", "........"}},
                                           LineCase{"Downwards",
                                                    1,
                                                    {3, 1},
                                                    {{3, 5}},
                                                    {"........", "...R....", "...R....", "...R....",
                                                     "...R....", "........", "........"}},
                                           LineCase{"Diagonal",
                                                    1,
                                                    {1, 1},
                                                    {{5, 5}},
                                                    {"........", ".R......", "..R.....", "...R....",
                                                     "....R...", "........", "........"}},
                                           LineCase{"Shallow",
                                                    1,
                                                    {0, 0},
                                                    {{4, 2}},
                                                    {"R.......", ".RR.....", "...R....", "........",
                                                     "........", "........", "........"}},
                                           LineCase{"ZeroLengthDrawsNothing",
                                                    1,
                                                    {3, 3},
                                                    {{3, 3}},
                                                    {"........", "........", "........", "........",
                                                     "........", "........", "........"}},
                                           LineCase{"ContinuesFromTheLastEndPoint",
                                                    1,
                                                    {1, 1},
                                                    {{4, 1}, {4, 4}},
                                                    {"........", ".RRRR...", "....R...", "....R...",
                                                     "........", "........", "........"}},
                                           LineCase{"ClosedPathDrawsAllFourCorners",
                                                    1,
                                                    {1, 1},
                                                    {{1, 5}, {6, 5}, {6, 1}, {1, 1}},
                                                    {"........", ".RRRRRR.", ".R....R.", ".R....R.",
                                                     ".R....R.", ".RRRRRR.", "........"}},
                                           LineCase{"PenWidthTwoPaintsSquaresDownRight",
                                                    2,
                                                    {1, 1},
                                                    {{5, 1}},
                                                    {"........", ".RRRRR..", ".RRRRR..", "........",
                                                     "........", "........", "........"}},
                                           LineCase{"PenWidthThreePaintsCentredSquares",
                                                    3,
                                                    {2, 3},
                                                    {{4, 3}},
                                                    {"........", "........", ".RRRR...", ".RRRR...",
                                                     ".RRRR...", "........", "........"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new canvas has its pen position at (0, 0), so the line covers x = 0 to 2 and leaves out x = 3.
// The pen width is not set here, so the single blue row also fixes the default thickness at one
// pixel.
TEST(LineTo, StartsAtTheOriginWithoutMoveTo) {
  TCanvas canvas(4, 3);
  canvas.Pen.Color = clBlue;
  canvas.LineTo(3, 0);
  EXPECT_EQ(PictureOf(canvas.Surface().Image()), (Picture{"BBB.", "....", "...."}));
}

// A green frame drawn as a closed path and then the same path in white leaves nothing behind.
TEST(LineTo, RedrawingAFrameInWhiteRemovesIt) {
  TCanvas canvas(60, 80);
  canvas.Pen.Color = clGreen;
  // The canvas is captured by reference, so a call draws with the pen colour in force at that
  // moment. The last LineTo returns to the start point, which the first line has already painted,
  // so no corner is left open.
  const auto frame = [&canvas] {
    canvas.MoveTo(28, 41);
    canvas.LineTo(28, 71);
    canvas.LineTo(42, 71);
    canvas.LineTo(42, 41);
    canvas.LineTo(28, 41);
  };
  frame();
  // This reference is read again after the second frame, so the final count relies on it following
  // the canvas and not holding an earlier state.
  const QImage& image = canvas.Surface().Image();
  // The frame spans x = 28 to 42, which is 15 columns, and y = 41 to 71, which is 31 rows. The
  // four corners belong to a row and a column, hence 30 + 62 - 4 = 88 pixels.
  EXPECT_EQ(CountPixels(image, image.rect(), clGreen), 2 * 15 + 2 * 31 - 4);
  // The area strictly inside the frame, x = 29 to 41 and y = 42 to 70.
  EXPECT_EQ(CountPixels(image, QRect(29, 42, 13, 29), clGreen), 0);
  canvas.Pen.Color = clWhite;
  frame();
  EXPECT_EQ(CountPixels(image, image.rect(), clWhite), 60 * 80);
}

}  // namespace
}  // namespace vcl::test
