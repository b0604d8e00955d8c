#pragma once

#include <QFont>
#include <string>

namespace vcl {

// Maps the Windows font names the forms use to installed families: "Times New Roman" to
// Liberation Serif, "Arial Black" to Inter (drawn in its black weight), "ＭＳ Ｐゴシック" to
// IPAPGothic and "ＭＳ ゴシック" to IPAGothic. Calling it again changes nothing.
void InstallFontSubstitutes();

// The font of canvas text for a font name (UTF-8), a character height in pixels and a weight,
// resolved through the substitutes (installed first if need be) and never anti-aliased, which
// keeps the canvas's pixels exact. Faces that are heavy by design ("Arial Black") keep their
// heavy weight on the substitute.
QFont MakeFont(const std::string& name, int pixelHeight, bool bold);

// The same font for the text of controls (labels, edits, the memo, buttons), set to read
// evenly at small sizes: anti-aliased and hinted only vertically, so that every glyph keeps
// its designed advance. Unantialiased glyphs are hinted to whole pixels, which at these sizes
// leaves uneven gaps between letters and merges the dot of an i with its stem.
QFont MakeControlFont(const std::string& name, int pixelHeight, bool bold);

}  // namespace vcl
