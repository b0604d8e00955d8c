#pragma once

#include <QImage>
#include <QRect>
#include <functional>

#include "vcl/colors.h"

namespace vcl {

// A retained picture that canvases draw into. After every drawing call the canvas reports the
// rectangle it may have changed (surface coordinates) through OnChange, so a window can show
// that part at once.
class TSurface {
 public:
  TSurface(int width, int height, TColor background = clWhite);

  const QImage& Image() const { return image_; }
  // For code that draws on the image directly; it reports its rectangle through Changed.
  QImage& Image() { return image_; }

  // Clips rect to the image and calls OnChange with it unless nothing remains.
  void Changed(const QRect& rect);

  std::function<void(const QRect&)> OnChange;

 private:
  QImage image_;
};

}  // namespace vcl
