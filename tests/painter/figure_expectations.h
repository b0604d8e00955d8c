#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

#include "ui/grid_cell.h"
#include "vcl/colors.h"

namespace quillane::ui::test {

// The painted rows of one column of a figure, looked for between rows `from` and `to`; all
// offsets from the anchor. first > last means none.
struct ColumnRows {
  int dx, from, to;
  int first, last;
};

// What a figure of one group must show around its anchor, in offsets from the anchor: points
// inside each of its shapes, points that only the other group's arms cover, the painted rows of
// the columns whose pixels do not depend on how the canvas rounds the head or the arms' corners,
// and the bounding box of its pixels (left, top, right, bottom, all included).
struct FigureShape {
  std::vector<QPoint> inside;
  std::vector<QPoint> outside;
  std::vector<ColumnRows> columns;
  QRect bounds;
};

// [group code - 1] for the large and the small figure.
const FigureShape& LargeFigureOf(int group);
const FigureShape& SmallFigureOf(int group);

// Every point of `figure` inside is `color`, every point outside it white, and the pixels of
// `area` that are not white have `color` and fill exactly figure.bounds.
void ExpectFigure(const QImage& image, const QRect& area, Anchor anchor, const FigureShape& figure,
                  vcl::TColor color);

}  // namespace quillane::ui::test
