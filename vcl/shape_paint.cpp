/*
 * Paints a shape row by row, first as a full run of pen colour and then with the brush run laid
 * over its middle.
 */
#include "vcl/shape_paint.h"

#include <algorithm>

namespace vcl {
namespace {

// Inset of the narrower of the rows `distance` above and below `row`, or -1 when one of them
// lies outside the shape.
int InsetApart(const RoundedShape& shape, int row, int distance) {
  // Insets never shrink from the middle rows outwards, so the two rows at exactly this distance
  // stand for all the rows between them.
  const int above = row - distance;
  const int below = row + distance;
  if (above < 0 || below >= shape.Height()) return -1;
  return std::max(shape.Inset(above), shape.Inset(below));
}

void PaintRow(PixelTarget& target, QPoint origin, const RoundedShape& shape, int row, int penWidth,
              QRgb pen, QRgb brush) {
  const int y = origin.y() + row;
  const int inset = shape.Inset(row);
  const int first = origin.x() + inset;
  const int last = origin.x() + shape.Width() - 1 - inset;
  target.FillRow(y, first, last, pen);
  const int apart = InsetApart(shape, row, penWidth);
  // The outermost penWidth rows at top and bottom stay wholly pen.
  if (apart < 0) return;
  // With penWidth 1, a row starting at column 1 below a row starting at column 3 gets brush from
  // column 3, not 2.
  const int brushFirst = std::max(first + penWidth, origin.x() + apart);
  const int brushLast = std::min(last - penWidth, origin.x() + shape.Width() - 1 - apart);
  if (brushFirst <= brushLast) target.FillRow(y, brushFirst, brushLast, brush);
}

}  // namespace

void PaintShape(PixelTarget& target, QPoint origin, const RoundedShape& shape, int penWidth,
                QRgb pen, QRgb brush) {
  const QRect& clip = target.Clip();
  const int firstRow = std::max(0, clip.top() - origin.y());
  const int lastRow = std::min(shape.Height() - 1, clip.bottom() - origin.y());
  for (int row = firstRow; row <= lastRow; ++row)
    PaintRow(target, origin, shape, row, penWidth, pen, brush);
}

}  // namespace vcl
