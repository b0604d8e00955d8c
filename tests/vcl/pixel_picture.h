#pragma once

#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "vcl/colors.h"

namespace vcl::test {

// One character per pixel, so expectations read as small pictures:
// '.' white, 'K' black, 'R' red, 'B' blue, 'G' green, 'Y' yellow, 'N' navy, 'F' fuchsia,
// 'A' aqua, 'E' gray, '?' any other colour.
using Picture = std::vector<std::string>;

Picture PictureOf(const QImage& image, const QRect& area);
Picture PictureOf(const QImage& image);

TColor PixelAt(const QImage& image, int x, int y);

// Number of pixels of `area` that have `color`.
int CountPixels(const QImage& image, const QRect& area, TColor color);

// Smallest rectangle holding every pixel in which the two images differ (empty if none).
QRect DifferenceBounds(const QImage& before, const QImage& after);

}  // namespace vcl::test
