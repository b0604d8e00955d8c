#include "vcl/rounded_shape.h"

#include <algorithm>
#include <cmath>

namespace vcl {
namespace {

// Extent from the centre, along one axis, of an ellipse with half axes `half` (this axis) and
// `otherHalf`, at distance `offset` from the centre along the other axis.
double HalfExtent(double half, double otherHalf, double offset) {
  if (otherHalf <= 0.0) return half;
  const double ratio = offset / otherHalf;
  return half * std::sqrt(1.0 - ratio * ratio);
}

// Inset of row `row` (counted from the nearest edge) of a width × height ellipse.
int EllipseInset(int width, int height, int row) {
  const double halfX = (width - 1) / 2.0;
  const double halfY = (height - 1) / 2.0;
  const double dy = halfY - row;
  const double rowExtent = HalfExtent(halfX, halfY, dy);
  int inset = 0;
  while (2 * inset < width - 1) {
    const double dx = halfX - inset;
    if (dx <= rowExtent + 0.5 || dy <= HalfExtent(halfY, halfX, dx) + 0.5) break;
    ++inset;
  }
  return inset;
}

}  // namespace

RoundedShape::RoundedShape(int width, int height, int cornerWidth, int cornerHeight)
    : width_(width),
      height_(height),
      cornerWidth_(std::clamp(cornerWidth, 0, width)),
      cornerHeight_(std::clamp(cornerHeight, 0, height)) {}

int RoundedShape::Inset(int row) const {
  const int fromEdge = std::min(row, height_ - 1 - row);
  if (cornerWidth_ == 0 || 2 * fromEdge >= cornerHeight_) return 0;
  return EllipseInset(cornerWidth_, cornerHeight_, fromEdge);
}

}  // namespace vcl
