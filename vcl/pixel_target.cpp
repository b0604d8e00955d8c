/*
 * Fills pixel rows after cutting them to the clip, and grows the written rectangle with each row.
 */
#include "vcl/pixel_target.h"

#include <algorithm>

namespace vcl {

PixelTarget::PixelTarget(QImage& image, const QRect& clip)
    : image_(image), clip_(clip & image.rect()) {}

void PixelTarget::FillRow(int y, int x0, int x1, QRgb color) {
  if (y < clip_.top() || y > clip_.bottom()) return;
  const int from = std::max(x0, clip_.left());
  const int to = std::min(x1, clip_.right());
  if (from > to) return;
  // Needs an image with 32 bits per pixel; the clip already lies inside the image, so y and the
  // columns are valid.
  auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
  std::fill(row + from, row + to + 1, color);
  written_ |= QRect(QPoint(from, y), QPoint(to, y));
}

void PixelTarget::FillRect(const QRect& rect, QRgb color) {
  const QRect area = rect & clip_;
  for (int y = area.top(); y <= area.bottom(); ++y) FillRow(y, area.left(), area.right(), color);
}

}  // namespace vcl
