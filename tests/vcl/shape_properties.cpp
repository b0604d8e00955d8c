/*
 * Implements the shape checks by scanning pixels, with anything that is not white counting as part
 * of the shape. A check returns at its first failure, so a broken shape gives one message instead
 * of thousands, and the calling test carries on because the failure is not fatal.
 */
#include "shape_properties.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "pixel_picture.h"

namespace vcl::test {
namespace {

// Positions outside the image count as background. The range test must come first, since it keeps
// PixelAt from being asked for them, and it lets callers look at neighbours of border pixels
// freely.
bool IsShape(const QImage& image, int x, int y) {
  return image.rect().contains(x, y) && PixelAt(image, x, y) != clWhite;
}

// Width of the run of shape pixels in row y within box; -1 if the row holds more than one run.
int RunWidth(const QImage& image, const QRect& box, int y) {
  int runs = 0;
  int width = 0;
  for (int x = box.left(); x <= box.right(); ++x) {
    if (!IsShape(image, x, y)) continue;
    // A run begins at the left side of the box or after a background pixel. For "RR.R" that makes
    // two runs, so the result is -1 and not the 3 pixels counted.
    if (x == box.left() || !IsShape(image, x - 1, y)) ++runs;
    ++width;
  }
  return runs > 1 ? -1 : width;
}

}  // namespace

void ExpectFillsBoxExactly(const QImage& image, const QRect& box) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!box.contains(x, y) && IsShape(image, x, y))
        return ADD_FAILURE() << "pixel outside the box at " << x << "," << y;
  // Only a width of 0 means an empty row; a row of several runs gives -1 and passes here.
  for (int y = box.top(); y <= box.bottom(); ++y)
    if (RunWidth(image, box, y) == 0) return ADD_FAILURE() << "empty row " << y;
  for (int x = box.left(); x <= box.right(); ++x) {
    bool any = false;
    for (int y = box.top(); y <= box.bottom(); ++y) any = any || IsShape(image, x, y);
    if (!any) return ADD_FAILURE() << "empty column " << x;
  }
}

void ExpectMirrorSymmetric(const QImage& image, const QRect& box) {
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      // Reflects within the inclusive bounds: for columns 10 to 239 the sum is 249, so x = 10
      // pairs with 239.
      const int mirrorX = box.left() + box.right() - x;
      const int mirrorY = box.top() + box.bottom() - y;
      const TColor color = PixelAt(image, x, y);
      if (color != PixelAt(image, mirrorX, y) || color != PixelAt(image, x, mirrorY))
        return ADD_FAILURE() << "not symmetric at " << x << "," << y;
    }
  }
}

void ExpectConvexRows(const QImage& image, const QRect& box) {
  const int middle = box.top() + box.height() / 2;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const int width = RunWidth(image, box, y);
    if (width < 0) return ADD_FAILURE() << "row " << y << " has more than one run";
    // Rows above the middle are compared with the one below them, and rows below it with the one
    // above. The middle row has no partner.
    const int inward = y < middle ? y + 1 : y - 1;
    if (y != middle && box.contains(box.left(), inward) && width > RunWidth(image, box, inward))
      return ADD_FAILURE() << "row " << y << " is wider than row " << inward;
  }
}

void ExpectClosedOutline(const QImage& image, TColor pen, TColor brush) {
  // Diagonal neighbours are left out, so brush may meet white corner to corner without breaking
  // the outline.
  constexpr std::array<QPoint, 4> kNeighbours{QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1),
                                              QPoint(0, -1)};
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const TColor color = PixelAt(image, x, y);
      if (color == clWhite) continue;
      if (color != pen && color != brush)
        return ADD_FAILURE() << "foreign colour at " << x << "," << y;
      for (const QPoint& n : kNeighbours) {
        if (IsShape(image, x + n.x(), y + n.y())) continue;
        if (color != pen) return ADD_FAILURE() << "brush touches outside at " << x << "," << y;
      }
    }
  }
}

}  // namespace vcl::test
