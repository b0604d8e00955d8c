/*
 * Draws three filled shapes over the same box with pen widths 1 to 4 and checks that a thicker pen
 * grows inwards. The shape has to fill the box without leaving it, its outline has to be closed,
 * and the middle row and column have to start and end with exactly the pen width in pen colour.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "pixel_picture.h"
#include "shape_properties.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

struct ShapeCall {
  const char* name;
  std::function<void(TCanvas&)> draw;  // a shape over the box (2, 2, 62, 42)
};

// The test parameter is an index into this array, so a shape added here runs only if the first
// Range below is extended too.
const ShapeCall kShapes[] = {
    {"Rectangle", [](TCanvas& c) { c.Rectangle(2, 2, 62, 42); }},
    {"Ellipse", [](TCanvas& c) { c.Ellipse(2, 2, 62, 42); }},
    {"RoundRect", [](TCanvas& c) { c.RoundRect(2, 2, 62, 42, 30, 30); }},
};

class OutlineWidth : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(OutlineWidth, IsClosedInsideTheBoxAndPenWidthThickAcrossTheMiddle) {
  const auto [shapeIndex, penWidth] = GetParam();
  TCanvas canvas(64, 44);
  canvas.Pen.Color = clRed;
  canvas.Pen.Width = penWidth;
  canvas.Brush.Color = clBlue;
  kShapes[shapeIndex].draw(canvas);
  const QImage& image = canvas.Surface().Image();
  // Right and bottom are exclusive in the drawing calls: 62 - 2 = 60 columns and 42 - 2 = 40 rows.
  ExpectFillsBoxExactly(image, QRect(2, 2, 60, 40));
  ExpectClosedOutline(image, clRed, clBlue);
  const std::string middleRow = PictureOf(image, QRect(2, 22, 60, 1)).front();
  const std::string middleColumn = [&image] {
    std::string column;
    for (const std::string& row : PictureOf(image, QRect(32, 2, 1, 40))) column += row;
    return column;
  }();
  // For width 3 and length 60 this gives 3 R, 54 B and 3 R. The length must be at least twice the
  // pen width, or the middle count turns negative.
  const auto across = [penWidth](int length) {
    return std::string(penWidth, 'R') + std::string(length - 2 * penWidth, 'B') +
           std::string(penWidth, 'R');
  };
  EXPECT_EQ(middleRow, across(60));
  EXPECT_EQ(middleColumn, across(40));
}

INSTANTIATE_TEST_SUITE_P(Canvas, OutlineWidth,
                         ::testing::Combine(::testing::Range(0, 3), ::testing::Range(1, 5)),
                         [](const auto& info) {
                           return std::string(kShapes[std::get<0>(info.param)].name) + "Pen" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vcl::test
