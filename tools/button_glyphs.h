#pragma once

#include <QImage>

// The glyph strips of the two buttons: a normal glyph and, beside it, the same glyph greyed for
// a disabled button, on the colour that is shown as transparent.
namespace quillane::pictures {

// A green check mark, for "Start".
QImage drawStartGlyphs();
// An open door, for "End".
QImage drawEndGlyphs();

}  // namespace quillane::pictures
