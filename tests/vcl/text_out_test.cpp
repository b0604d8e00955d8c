/*
 * Checks the opaque cell that TextOut paints: its position, its size, its two colours and how it
 * covers what was there before. Most tests write onto a plain red field and then take the cell to
 * be everything that is no longer red. Expected sizes come from font metrics at run time, so they
 * follow the font actually in use.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <string>

#include "pixel_picture.h"
#include "vcl/canvas.h"
#include "vcl/font_substitutes.h"

namespace vcl::test {
namespace {

// Writes `text` at (10, 5) on a red canvas with a yellow brush and a navy bold font.
TCanvas& WriteOnRed(TCanvas& canvas, const std::string& text, int size = 11) {
  // Pen and brush are both red so that the rectangle leaves no visible border. It covers 300 by 80
  // pixels, and a larger canvas would keep white areas that CellOnRed takes for text. The brush
  // must turn yellow before TextOut, which fills the cell with it.
  canvas.Pen.Color = canvas.Brush.Color = clRed;
  canvas.Rectangle(0, 0, 300, 80);
  canvas.Brush.Color = clYellow;
  canvas.Font.Name = "Times New Roman";
  canvas.Font.Style = {fsBold};
  canvas.Font.Color = clNavy;
  canvas.Font.Size = size;
  canvas.TextOut(10, 5, text);
  return canvas;
}

// Bounding box of all pixels that are not red; it stays a null rectangle if the field is
// untouched.
QRect CellOnRed(const QImage& image) {
  QRect cell;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (PixelAt(image, x, y) != clRed) cell |= QRect(x, y, 1, 1);
  return cell;
}

TEST(TextOut, CellIsOpaqueInBrushColourWithTextInFontColour) {
  TCanvas canvas(300, 80);
  const QImage& image = WriteOnRed(canvas, "Overall Evaluation").Surface().Image();
  const QRect cell = CellOnRed(image);
  EXPECT_EQ(cell.topLeft(), QPoint(10, 5));
  const int yellow = CountPixels(image, cell, clYellow);
  const int navy = CountPixels(image, cell, clNavy);
  EXPECT_GT(navy, 100);
  EXPECT_GT(yellow, navy);
  EXPECT_EQ(yellow + navy, cell.width() * cell.height());  // no blended colour anywhere
}

// The pairs follow points × 96 / 72, rounded: 11 points give 14.67 and so 15 pixels, 8 points give
// 10.67 and so 11.
struct SizeCase {
  int points;
  int pixels;
};

class TextCell : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TextCell, IsTheAdvanceWideAndTheLineHeightHigh) {
  const SizeCase& c = GetParam();
  TCanvas canvas(300, 80);
  const QRect cell = CellOnRed(WriteOnRed(canvas, "A Group", c.points).Surface().Image());
  const QFontMetrics metrics(MakeFont("Times New Roman", c.pixels, true));
  EXPECT_EQ(cell.width(), metrics.horizontalAdvance("A Group"));
  EXPECT_EQ(cell.height(), metrics.height());
}

INSTANTIATE_TEST_SUITE_P(PointsToPixels, TextCell,
                         ::testing::Values(SizeCase{11, 15}, SizeCase{18, 24}, SizeCase{9, 12},
                                           SizeCase{8, 11}));

TEST(TextOut, LargerSizeGivesTallerCell) {
  TCanvas small(300, 80);
  TCanvas large(300, 80);
  const int smallHeight = CellOnRed(WriteOnRed(small, "B -", 11).Surface().Image()).height();
  const int largeHeight = CellOnRed(WriteOnRed(large, "B -", 18).Surface().Image()).height();
  EXPECT_GT(largeHeight, smallHeight + 6);
}

TEST(TextOut, BoldDrawsHeavierStrokes) {
  TCanvas bold(300, 80);
  WriteOnRed(bold, "Cued Recall");
  TCanvas regular(300, 80);
  // Set up by hand because WriteOnRed always makes the font bold. The white background does not
  // disturb the comparison, which counts navy pixels only.
  regular.Font.Style = {};
  regular.Brush.Color = clYellow;
  regular.Font.Name = "Times New Roman";
  regular.Font.Color = clNavy;
  regular.Font.Size = 11;
  regular.TextOut(10, 5, "Cued Recall");
  const QRect all(0, 0, 300, 80);
  EXPECT_GT(CountPixels(bold.Surface().Image(), all, clNavy),
            CountPixels(regular.Surface().Image(), all, clNavy));
}

TEST(TextOut, EmptyTextDrawsNothing) {
  TCanvas canvas(40, 20);
  canvas.Brush.Color = clYellow;
  int notifications = 0;
  // Installed before the call so that a change reported for empty text would be counted, even if
  // no pixel differed.
  canvas.Surface().OnChange = [&notifications](const QRect&) { ++notifications; };
  canvas.TextOut(5, 5, "");
  EXPECT_EQ(CountPixels(canvas.Surface().Image(), QRect(0, 0, 40, 20), clWhite), 800);
  EXPECT_EQ(notifications, 0);
}

// Later texts cover the parts of earlier cells that their own cells overlap.
TEST(TextOut, LaterCellCoversEarlierText) {
  TCanvas canvas(300, 80);
  WriteOnRed(canvas, "A Group");
  // Spaces have no strokes, so a white brush must leave a purely white cell over the start of the
  // earlier text.
  canvas.Brush.Color = clWhite;
  canvas.TextOut(10, 5, "     ");
  const QImage& image = canvas.Surface().Image();
  const QFontMetrics metrics(MakeFont("Times New Roman", 15, true));
  const QRect spaces(10, 5, metrics.horizontalAdvance("     "), metrics.height());
  // Without a real width the next check could pass by comparing 0 with 0.
  ASSERT_GT(spaces.width(), 5);
  EXPECT_EQ(CountPixels(image, spaces, clWhite), spaces.width() * spaces.height());
}

}  // namespace
}  // namespace vcl::test
