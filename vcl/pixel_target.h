#pragma once

#include <QImage>
#include <QRect>

namespace vcl {

// Writes solid pixels into an image, only inside a clip rectangle, and keeps the bounding
// rectangle of everything it wrote.
class PixelTarget {
 public:
  PixelTarget(QImage& image, const QRect& clip);

  // Pixels x0 to x1 (both included) of row y.
  void FillRow(int y, int x0, int x1, QRgb color);
  void FillRect(const QRect& rect, QRgb color);

  const QRect& Clip() const { return clip_; }
  const QRect& Written() const { return written_; }

 private:
  QImage& image_;
  QRect clip_;
  QRect written_;
};

}  // namespace vcl
