/*
 * Fills a retained image with its background and passes on clipped changes; those reported before
 * OnChange is set are not kept.
 */
#include "vcl/surface.h"

namespace vcl {

TSurface::TSurface(int width, int height, TColor background)
    : image_(width, height, QImage::Format_RGB32) {
  image_.fill(ToQColor(background));
}

void TSurface::Changed(const QRect& rect) {
  const QRect changed = rect & image_.rect();
  if (!changed.isEmpty() && OnChange) OnChange(changed);
}

}  // namespace vcl
