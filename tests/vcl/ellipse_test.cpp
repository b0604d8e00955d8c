/*
 * Checks ellipses in two ways: a few small ones against exact pictures, and every box size from 1
 * by 1 to 16 by 16 against general properties of the shape. The pictures fix the exact rounding;
 * the properties cover sizes for which no picture is written down. Red outline and blue inside
 * keep the two parts distinguishable.
 */
#include <gtest/gtest.h>

#include "pixel_picture.h"
#include "shape_properties.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

struct EllipseCase {
  const char* name;
  int width, height;
  Picture expected;
};

class EllipsePixels : public ::testing::TestWithParam<EllipseCase> {};

TEST_P(EllipsePixels, MatchPicture) {
  const EllipseCase& c = GetParam();
  TCanvas canvas(c.width, c.height);
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clBlue;
  canvas.Ellipse(0, 0, c.width, c.height);
  EXPECT_EQ(PictureOf(canvas.Surface().Image()), c.expected);
}

// The small sizes are where the shape changes: a 2 by 2 box is filled completely, a 3 by 3 box
// loses its corners and keeps one inner pixel, and a box one pixel high or wide becomes a solid
// line in the pen's colour.
INSTANTIATE_TEST_SUITE_P(
    Canvas, EllipsePixels,
    ::testing::Values(
        EllipseCase{"Circle10",
                    10,
                    10,
                    {"...RRRR...", "..RBBBBR..", ".RBBBBBBR.", "RBBBBBBBBR", "RBBBBBBBBR",
                     "RBBBBBBBBR", "RBBBBBBBBR", ".RBBBBBBR.", "..RBBBBR..", "...RRRR..."}},
        EllipseCase{"Head6x5", 6, 5, {".RRRR.", "RBBBBR", "RBBBBR", "RBBBBR", ".RRRR."}},
        EllipseCase{"Circle3CutsCorners", 3, 3, {".R.", "RBR", ".R."}},
        EllipseCase{"Circle2", 2, 2, {"RR", "RR"}}, EllipseCase{"OnePixelHigh", 5, 1, {"RRRRR"}},
        EllipseCase{"OnePixelWide", 1, 4, {"R", "R", "R", "R"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ellipse, ReversedCoordinatesGiveTheSamePixels) {
  TCanvas ordered(12, 12);
  ordered.Ellipse(1, 2, 10, 9);
  TCanvas reversed(12, 12);
  // The same two corners in the opposite order; both calls must cover columns 1 to 9 and rows 2 to
  // 8.
  reversed.Ellipse(10, 9, 1, 2);
  EXPECT_EQ(PictureOf(reversed.Surface().Image()), PictureOf(ordered.Surface().Image()));
}

// Every box size up to 16 × 16, drawn with a margin so that stray pixels would show.
class EllipseSizes : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EllipseSizes, InscribedSymmetricConvexAndOutlined) {
  const auto [width, height] = GetParam();
  // Two spare pixels on each side: a width of 4 gives a canvas of 8, with the ellipse in columns 2
  // to 5.
  TCanvas canvas(width + 4, height + 4);
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clBlue;
  canvas.Ellipse(2, 2, 2 + width, 2 + height);
  const QImage& image = canvas.Surface().Image();
  const QRect box(2, 2, width, height);
  ExpectFillsBoxExactly(image, box);
  ExpectMirrorSymmetric(image, box);
  ExpectConvexRows(image, box);
  ExpectClosedOutline(image, clRed, clBlue);
}

// Range excludes its end, so both sides run from 1 to 16, which makes 256 cases.
INSTANTIATE_TEST_SUITE_P(Canvas, EllipseSizes,
                         ::testing::Combine(::testing::Range(1, 17), ::testing::Range(1, 17)),
                         [](const auto& info) {
                           // gtest needs unique names of letters, digits and underscores, so a 3
                           // by 5 box becomes W3H5.
                           std::string name = "W";
                           name += std::to_string(std::get<0>(info.param));
                           name += "H";
                           name += std::to_string(std::get<1>(info.param));
                           return name;
                         });

}  // namespace
}  // namespace vcl::test
