/*
 * Turns letter maps into two-cell button strips, the normal glyph on the left and its greyed form
 * beside it. Each map passes through drawStrip, which fills the strip with the transparent colour,
 * draws the normal cell and then derives the disabled cell by reading those pixels back. The
 * disabled look thus follows from the colours of the map and needs no second map, but the normal
 * cell has to be drawn first.
 */
#include "button_glyphs.h"

#include <QColor>
#include <array>
#include <stdexcept>
#include <string_view>

#include "ui/pictures/pictures.h"

namespace quillane::pictures {
namespace {

using GlyphRows = std::array<std::string_view, kGlyphSize>;

// '.' is the transparent background; the other letters name the colours below.
constexpr GlyphRows kCheckMark{
    "..................",  //
    "..................",  //
    "..................",  //
    "...............d..",  //
    "..............lgd.",  //
    ".............lggd.",  //
    "............lggd..",  //
    "...........lggd...",  //
    "..........lggd....",  //
    "..l......lggd.....",  //
    ".lgl....lggd......",  //
    ".lggl..lggd.......",  //
    "..dggllggd........",  //
    "...dggggd.........",  //
    "....dggd..........",  //
    ".....dd...........",  //
    "..................",  //
    "..................",  //
};

// The door leaf stands open on the left, one row taller than the frame at top and bottom; the
// opening shows sky above grass.
constexpr GlyphRows kOpenDoor{
    "..................",  //
    ".kkk..............",  //
    ".kbbkkkkkkkkkkkk..",  //
    ".kbbbbkssssssssk..",  //
    ".kbbbbkssssssssk..",  //
    ".kbbbbkssssssssk..",  //
    ".kbbbbkssssssssk..",  //
    ".kbbbbkssssssssk..",  //
    ".kbbbbkssssssssk..",  //
    ".kbbybkssssssssk..",  //
    ".kbbybkssssssssk..",  //
    ".kbbbbkssssssssk..",  //
    ".kbbbbkffffffffk..",  //
    ".kbbbbkffffffffk..",  //
    ".kbbbbkffffffffk..",  //
    ".kbbbbkffffffffk..",  //
    ".kbbkkkkkkkkkkkk..",  //
    ".kkk..............",  //
};

constexpr QRgb kGreen = qRgb(0, 128, 0);
constexpr QRgb kLightGreen = qRgb(0, 200, 0);
constexpr QRgb kDarkGreen = qRgb(0, 80, 0);
constexpr QRgb kDoorBrown = qRgb(160, 88, 24);
constexpr QRgb kKnobYellow = qRgb(255, 255, 0);
constexpr QRgb kSky = qRgb(160, 216, 255);
constexpr QRgb kGrass = qRgb(128, 232, 128);
constexpr QRgb kFrameBlack = qRgb(0, 0, 0);
// The disabled glyph is the dark part of the normal one in grey, lit from the lower right.
constexpr QRgb kDisabledShadow = qRgb(128, 128, 128);
constexpr QRgb kDisabledLight = qRgb(255, 255, 255);
// Greys from qGray below this count as dark: light green gives 100 and door brown 102, while grass
// gives 180, sky 202 and the knob 215. A disabled door therefore keeps only its leaf and frame.
constexpr int kDarkLimit = 160;

QRgb colourOf(char letter) {
  switch (letter) {
    case '.':
      return kGlyphTransparent;
    case 'g':
      return kGreen;
    case 'l':
      return kLightGreen;
    case 'd':
      return kDarkGreen;
    case 'b':
      return kDoorBrown;
    case 'y':
      return kKnobYellow;
    case 's':
      return kSky;
    case 'f':
      return kGrass;
    case 'k':
      return kFrameBlack;
    default:
      throw std::logic_error("glyph drawn with an unknown colour letter");
  }
}

bool isDark(QRgb colour) {
  return colour != kGlyphTransparent && qGray(colour) < kDarkLimit;
}

void drawNormal(QImage& strip, const GlyphRows& rows) {
  for (int y = 0; y < kGlyphSize; ++y) {
    // The array type fixes the number of rows but not their length, so a short row is caught here
    // before it is indexed past its end.
    if (rows[y].size() != kGlyphSize) throw std::logic_error("glyph row of the wrong length");
    for (int x = 0; x < kGlyphSize; ++x) strip.setPixel(x, y, colourOf(rows[y][x]));
  }
}

// Light one pixel down and right of each dark pixel, then the dark pixels in grey over it.
void drawDisabled(QImage& strip) {
  // Both loops stop one short so that the shifted pixel stays inside the disabled cell.
  for (int y = 0; y + 1 < kGlyphSize; ++y) {
    for (int x = 0; x + 1 < kGlyphSize; ++x) {
      if (isDark(strip.pixel(x, y))) strip.setPixel(kGlyphSize + x + 1, y + 1, kDisabledLight);
    }
  }
  // Grey goes on second so that it wins where both fall. In the check mark, the light of the tip
  // at column 15, row 3 lands on dark column 16, row 4 and is covered; that pixel's own light at
  // column 17, row 5 stays white.
  for (int y = 0; y < kGlyphSize; ++y) {
    for (int x = 0; x < kGlyphSize; ++x) {
      if (isDark(strip.pixel(x, y))) strip.setPixel(kGlyphSize + x, y, kDisabledShadow);
    }
  }
}

QImage drawStrip(const GlyphRows& rows) {
  QImage strip(kGlyphCount * kGlyphSize, kGlyphSize, QImage::Format_RGB32);
  strip.fill(QColor(kGlyphTransparent));
  drawNormal(strip, rows);
  drawDisabled(strip);
  return strip;
}

}  // namespace

QImage drawStartGlyphs() {
  return drawStrip(kCheckMark);
}

QImage drawEndGlyphs() {
  return drawStrip(kOpenDoor);
}

}  // namespace quillane::pictures
