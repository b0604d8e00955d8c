#include "vcl/font_substitutes.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <string>

#include "pixel_picture.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

struct SubstituteCase {
  const char* label;
  std::string name;
  QString installed;
  bool heavy;
};

class FontSubstitutes : public ::testing::TestWithParam<SubstituteCase> {};

TEST_P(FontSubstitutes, ResolveToTheInstalledFamily) {
  const SubstituteCase& c = GetParam();
  InstallFontSubstitutes();
  // Qt keeps substitutes in lower case.
  EXPECT_EQ(QFont::substitute(QString::fromStdString(c.name)).toStdString(),
            c.installed.toLower().toStdString());
  const QFontInfo info(MakeFont(c.name, 13, false));
  EXPECT_EQ(info.family().toStdString(), c.installed.toStdString());
  EXPECT_EQ(info.pixelSize(), 13);
  EXPECT_EQ(info.weight() >= QFont::Bold, c.heavy);
}

// What a canvas writes with the Windows name is what it writes with the installed family.
TEST_P(FontSubstitutes, CanvasTextResolvesThroughThem) {
  const SubstituteCase& c = GetParam();
  const auto write = [](const std::string& name, bool bold) {
    TCanvas canvas(160, 30);
    canvas.Font.Name = name;
    canvas.Font.Style = bold ? TFontStyles{fsBold} : TFontStyles{};
    canvas.Font.Size = 11;
    canvas.TextOut(2, 2, "Start fast ゴシック");
    return PictureOf(canvas.Surface().Image());
  };
  EXPECT_EQ(write(c.name, false), write(c.installed.toStdString(), c.heavy));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FontSubstitutes,
    ::testing::Values(SubstituteCase{"TimesNewRoman", "Times New Roman", "Liberation Serif", false},
                      SubstituteCase{"ArialBlack", "Arial Black", "Liberation Sans", true},
                      SubstituteCase{"MsPGothic", "ＭＳ Ｐゴシック", "IPAPGothic", false},
                      SubstituteCase{"MsGothic", "ＭＳ ゴシック", "IPAGothic", false}),
    [](const auto& info) { return std::string(info.param.label); });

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
