/*
 * Turns image pixels into characters, counts and bounding boxes that tests can compare. Pictures
 * and counts read colours through PixelAt, which drops the alpha channel, while DifferenceBounds
 * compares the raw pixel values including alpha.
 */
#include "pixel_picture.h"

#include <array>
#include <utility>

namespace vcl::test {
namespace {

constexpr std::array<std::pair<TColor, char>, 10> kLegend{{
    {clWhite, '.'},
    {clBlack, 'K'},
    {clRed, 'R'},
    {clBlue, 'B'},
    {clGreen, 'G'},
    {clYellow, 'Y'},
    {clNavy, 'N'},
    {clFuchsia, 'F'},
    {clAqua, 'A'},
    {clGray, 'E'},
}};

// Matches exactly, so a blended shade close to a listed colour shows up as '?' in a picture.
char Symbol(TColor color) {
  for (const auto& [legendColor, symbol] : kLegend)
    if (legendColor == color) return symbol;
  return '?';
}

}  // namespace

TColor PixelAt(const QImage& image, int x, int y) {
  const QRgb rgb = image.pixel(x, y);
  return RGB(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
             static_cast<std::uint8_t>(qBlue(rgb)));
}

Picture PictureOf(const QImage& image, const QRect& area) {
  Picture picture;
  // QRect::bottom() and right() name the last row and column inside the area, hence <= here.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::string row;
    for (int x = area.left(); x <= area.right(); ++x) row += Symbol(PixelAt(image, x, y));
    picture.push_back(row);
  }
  return picture;
}

Picture PictureOf(const QImage& image) {
  return PictureOf(image, image.rect());
}

int CountPixels(const QImage& image, const QRect& area, TColor color) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) count += PixelAt(image, x, y) == color;
  return count;
}

// The loops take their range from `before`, so `after` must be at least as large. Uniting with the
// null start rectangle yields the first differing pixel.
QRect DifferenceBounds(const QImage& before, const QImage& after) {
  QRect bounds;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

}  // namespace vcl::test
