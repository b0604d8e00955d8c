#include "vcl/font_substitutes.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <string>

#include "pixel_picture.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

struct SubstituteCase {
  const char* label;
  std::string name;
  QString installed;
  int weight;  // of the face drawn regular
};

const SubstituteCase kTimes{"TimesNewRoman", "Times New Roman", "Liberation Serif", QFont::Normal};
const SubstituteCase kArialBlack{"ArialBlack", "Arial Black", "Inter", QFont::Black};
const SubstituteCase kPGothic{"MsPGothic", "ＭＳ Ｐゴシック", "IPAPGothic", QFont::Normal};
const SubstituteCase kGothic{"MsGothic", "ＭＳ ゴシック", "IPAGothic", QFont::Normal};

std::string CaseName(const ::testing::TestParamInfo<SubstituteCase>& info) {
  return info.param.label;
}

class FontSubstitutes : public ::testing::TestWithParam<SubstituteCase> {};

TEST_P(FontSubstitutes, ResolveToTheInstalledFamilyInTheFacesWeight) {
  const SubstituteCase& c = GetParam();
  InstallFontSubstitutes();
  // Qt keeps substitutes in lower case.
  EXPECT_EQ(QFont::substitute(QString::fromStdString(c.name)).toStdString(),
            c.installed.toLower().toStdString());
  for (const QFont& font : {MakeFont(c.name, 13, false), MakeControlFont(c.name, 13, false)}) {
    const QFontInfo info(font);
    EXPECT_EQ(info.family().toStdString(), c.installed.toStdString());
    EXPECT_EQ(info.pixelSize(), 13);
    EXPECT_EQ(info.weight(), c.weight);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, FontSubstitutes,
                         ::testing::Values(kTimes, kArialBlack, kPGothic, kGothic), CaseName);

// What a canvas writes with the Windows name is what it writes with the installed family, for
// the faces a canvas font can name (regular or bold).
class CanvasFontSubstitutes : public ::testing::TestWithParam<SubstituteCase> {};

TEST_P(CanvasFontSubstitutes, CanvasTextResolvesThroughThem) {
  const SubstituteCase& c = GetParam();
  const auto write = [](const std::string& name) {
    TCanvas canvas(160, 30);
    canvas.Font.Name = name;
    canvas.Font.Size = 11;
    canvas.TextOut(2, 2, "Start fast ゴシック");
    return PictureOf(canvas.Surface().Image());
  };
  EXPECT_EQ(write(c.name), write(c.installed.toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasFontSubstitutes,
                         ::testing::Values(kTimes, kPGothic, kGothic), CaseName);

// The fonts of the window's controls, at the sizes the window sets them in: the letters of a
// text keep the advances their face was designed with, so the gaps between them read evenly.
TEST(MakeControlFont, GlyphsKeepTheirDesignedAdvances) {
  struct Case {
    SubstituteCase face;
    int pixels;
    bool bold;
  };
  const Case cases[] = {{kPGothic, 12, false}, {kPGothic, 13, true}, {kPGothic, 15, true},
                        {kGothic, 13, true},   {kTimes, 16, true},   {kArialBlack, 19, false}};
  const QString text = QStringLiteral("Normal End of Job Experiment stimuli Iteration");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face.label) + " " + std::to_string(c.pixels));
    const QFont font = MakeControlFont(c.face.name, c.pixels, c.bold);
    EXPECT_TRUE(font.styleStrategy() & QFont::PreferAntialias);
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> designed = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    const QFontMetricsF metrics(font);
    ASSERT_EQ(designed.size(), text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
      EXPECT_NEAR(metrics.horizontalAdvance(text[i]), designed[i].x(), 1.0 / 64) << i;
  }
}

TEST(MakeFont, IsNeverAntialiasedAndHasTheAskedHeightAndWeight) {
  const QFont regular = MakeFont("Times New Roman", 24, false);
  const QFont bold = MakeFont("Times New Roman", 24, true);
  EXPECT_EQ(regular.pixelSize(), 24);
  EXPECT_TRUE(regular.styleStrategy() & QFont::NoAntialias);
  EXPECT_LT(regular.weight(), QFont::Bold);
  EXPECT_GE(bold.weight(), QFont::Bold);
}

}  // namespace
}  // namespace vcl::test
