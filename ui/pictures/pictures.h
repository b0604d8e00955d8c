#pragma once

#include <QtGui/qrgb.h>

// Facts about the window's three pictures shared by the program that draws them, the window that
// shows them and their tests.
namespace quillane::pictures {

// The pictures are embedded by pictures.qrc under this prefix; a resource path is the prefix
// followed by the file name.
inline constexpr char kResourcePrefix[] = ":/pictures/";
inline constexpr char kThoughtBubbleFile[] = "thought_bubble.png";
inline constexpr char kStartGlyphFile[] = "start_glyph.png";
inline constexpr char kEndGlyphFile[] = "end_glyph.png";

// The thought bubble is a palette picture of exactly these four colours.
inline constexpr int kBubbleWidth = 354;
inline constexpr int kBubbleHeight = 304;
inline constexpr QRgb kWhite = qRgb(255, 255, 255);
inline constexpr QRgb kBlack = qRgb(0, 0, 0);
inline constexpr QRgb kSkinPink = qRgb(255, 223, 247);
inline constexpr QRgb kOutlineBlue = qRgb(0, 0, 135);

// A button's glyph strip holds two square glyphs side by side, normal then disabled. In each, the
// colour of the lower-left pixel is the one shown as transparent; it also fills the background.
inline constexpr int kGlyphSize = 18;
inline constexpr int kGlyphCount = 2;
inline constexpr QRgb kGlyphTransparent = qRgb(127, 127, 0);

}  // namespace quillane::pictures
