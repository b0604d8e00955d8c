/*
 * Checks the icons on the window's two bitmap buttons against the picture strips they are cut
 * from, pixel by pixel, in the normal and the disabled state. Each case names a button, its strip,
 * an icon mode and the glyph expected for it.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPushButton>

#include "ui/pictures/pictures.h"
#include "window_fixture.h"

namespace quillane::ui::testing {
namespace {

struct GlyphCase {
  const char* button;
  const char* file;
  QIcon::Mode mode;
  int glyph;  // place in the strip
};

class ButtonGlyph : public ::testing::TestWithParam<GlyphCase> {};

// Every pixel of the glyph shows as in the strip, except those of the colour of the glyph's
// lower-left pixel, which are transparent.
TEST_P(ButtonGlyph, ShowsTheStripsGlyphWithItsLowerLeftColourTransparent) {
  auto form = ShownForm();
  vcl::TBitBtn* bitBtn =
      std::string(GetParam().button) == "BitBtn1" ? form->BitBtn1 : form->BitBtn2;
  const auto* button = qobject_cast<QPushButton*>(bitBtn->Handle());
  // Both images are brought to the same pixel format, so that their colour values can be compared
  // directly.
  const QImage shown = button->icon()
                           .pixmap(pictures::kGlyphSize, GetParam().mode)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.size(), QSize(pictures::kGlyphSize, pictures::kGlyphSize));
  const QImage strip = QImage(QString(pictures::kResourcePrefix) + GetParam().file)
                           .convertToFormat(QImage::Format_ARGB32);
  // The glyphs lie side by side, so glyph 0 starts at the left edge and glyph 1 one glyph width
  // further right.
  const int left = GetParam().glyph * pictures::kGlyphSize;
  const QRgb transparent = strip.pixel(left, pictures::kGlyphSize - 1);
  // Ties the colour found in the strip to the constant, so a changed picture cannot shift it
  // unnoticed.
  EXPECT_EQ(transparent, pictures::kGlyphTransparent);
  int opaque = 0;
  for (int y = 0; y < pictures::kGlyphSize; ++y)
    for (int x = 0; x < pictures::kGlyphSize; ++x) {
      const QRgb source = strip.pixel(left + x, y);
      if (source == transparent) {
        ASSERT_EQ(qAlpha(shown.pixel(x, y)), 0) << x << "," << y;
      } else {
        ASSERT_EQ(shown.pixel(x, y), source) << x << "," << y;
        ++opaque;
      }
    }
  // An empty icon must not pass: without this, a strip of one colour would match a wholly
  // transparent glyph.
  EXPECT_GT(opaque, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonGlyph,
    ::testing::Values(GlyphCase{"BitBtn1", pictures::kStartGlyphFile, QIcon::Normal, 0},
                      GlyphCase{"BitBtn1", pictures::kStartGlyphFile, QIcon::Disabled, 1},
                      GlyphCase{"BitBtn2", pictures::kEndGlyphFile, QIcon::Normal, 0},
                      GlyphCase{"BitBtn2", pictures::kEndGlyphFile, QIcon::Disabled, 1}),
    [](const auto& info) {
      // Names must differ between cases, hence the mode: "BitBtn1Normal" and "BitBtn1Disabled".
      return std::string(info.param.button) +
             (info.param.mode == QIcon::Normal ? "Normal" : "Disabled");
    });

}  // namespace
}  // namespace quillane::ui::testing
