/*
 * Checks each named colour twice against its red, green and blue parts: as the packed TColor
 * number and as the QColor that ToQColor makes of it.
 */
#include "vcl/colors.h"

#include <gtest/gtest.h>

namespace vcl {
namespace {

struct ColorCase {
  const char* name;
  TColor color;
  int red, green, blue;
};

class ColorValues : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorValues, LayoutIsBlueGreenRedAndConvertsToTheSameRgb) {
  const ColorCase& c = GetParam();
  // Red is the lowest byte and blue the third, the reverse of the usual 0xRRGGBB: clNavy, with
  // blue 128, is 128 << 16 = 0x800000.
  EXPECT_EQ(c.color, static_cast<TColor>(c.red | (c.green << 8) | (c.blue << 16)));
  const QColor q = ToQColor(c.color);
  EXPECT_EQ(q.red(), c.red);
  EXPECT_EQ(q.green(), c.green);
  EXPECT_EQ(q.blue(), c.blue);
  EXPECT_EQ(q.alpha(), 255);
}

// Some names share a value, such as clBlack and clWindowText, so the test names come from the text
// field and not from the colour.
INSTANTIATE_TEST_SUITE_P(
    Named, ColorValues,
    ::testing::Values(
        ColorCase{"clBlack", clBlack, 0, 0, 0}, ColorCase{"clWhite", clWhite, 255, 255, 255},
        ColorCase{"clRed", clRed, 255, 0, 0}, ColorCase{"clBlue", clBlue, 0, 0, 255},
        ColorCase{"clGreen", clGreen, 0, 128, 0}, ColorCase{"clYellow", clYellow, 255, 255, 0},
        ColorCase{"clGray", clGray, 128, 128, 128}, ColorCase{"clNavy", clNavy, 0, 0, 128},
        ColorCase{"clFuchsia", clFuchsia, 255, 0, 255}, ColorCase{"clAqua", clAqua, 0, 255, 255},
        ColorCase{"clBtnFace", clBtnFace, 240, 240, 240},
        ColorCase{"clWindowText", clWindowText, 0, 0, 0},
        ColorCase{"clScrollBar", clScrollBar, 200, 200, 200},
        ColorCase{"clInfoBk", clInfoBk, 255, 255, 225},
        ColorCase{"clHighlightText", clHighlightText, 255, 255, 255}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vcl
