/*
 * Builds the fonts for canvas and control text from Windows face names. One table serves two
 * purposes: InstallFontSubstitutes registers its name pairs with Qt once per process, and
 * RegularWeight reads the weights from it. MakeFont and MakeControlFont both start from
 * SubstitutedFont and differ only in antialiasing and hinting.
 */
#include "vcl/font_substitutes.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>

namespace vcl {
namespace {

struct FontSubstitute {
  std::string_view name;
  std::string_view installed;
  QFont::Weight weight;  // weight of the face when drawn regular
};

constexpr std::array<FontSubstitute, 4> kSubstitutes{{
    {"Times New Roman", "Liberation Serif", QFont::Normal},
    {"Arial Black", "Inter", QFont::Black},
    {"ＭＳ Ｐゴシック", "IPAPGothic", QFont::Normal},
    {"ＭＳ ゴシック", "IPAGothic", QFont::Normal},
}};

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Matches the name exactly, case included; a name outside the table counts as normal weight.
QFont::Weight RegularWeight(const std::string& name) {
  for (const FontSubstitute& substitute : kSubstitutes)
    if (substitute.name == name) return substitute.weight;
  return QFont::Normal;
}

}  // namespace

void InstallFontSubstitutes() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (const FontSubstitute& substitute : kSubstitutes)
      QFont::insertSubstitution(ToQString(substitute.name), ToQString(substitute.installed));
  });
}

namespace {

QFont SubstitutedFont(const std::string& name, int pixelHeight, bool bold) {
  InstallFontSubstitutes();
  QFont font(ToQString(name));
  font.setPixelSize(pixelHeight);
  const QFont::Weight regular = RegularWeight(name);
  // Bold must not lighten a heavy face: "Arial Black" stays at Black, which outranks Bold, while a
  // Normal face rises to Bold.
  font.setWeight(bold ? std::max(regular, QFont::Bold) : regular);
  return font;
}

}  // namespace

QFont MakeFont(const std::string& name, int pixelHeight, bool bold) {
  QFont font = SubstitutedFont(name, pixelHeight, bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QFont MakeControlFont(const std::string& name, int pixelHeight, bool bold) {
  QFont font = SubstitutedFont(name, pixelHeight, bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferVerticalHinting);
  return font;
}

}  // namespace vcl
