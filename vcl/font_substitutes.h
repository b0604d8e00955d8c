#pragma once

#include <QFont>
#include <string>

namespace vcl {

// Maps the Windows font names the forms use to installed families: "Times New Roman" to
// Liberation Serif, "Arial Black" to Liberation Sans, "ＭＳ Ｐゴシック" to IPAPGothic and
// "ＭＳ ゴシック" to IPAGothic. Calling it again changes nothing.
void InstallFontSubstitutes();

// The font for a font name (UTF-8), a character height in pixels and a weight, resolved through
// the substitutes (installed first if need be) and never anti-aliased. Faces that are heavy by
// design ("Arial Black") keep their heavy weight on the substitute.
QFont MakeFont(const std::string& name, int pixelHeight, bool bold);

}  // namespace vcl
