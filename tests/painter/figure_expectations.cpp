/*
 * Keeps the expected pixels of the large and the small figure as offsets from an anchor and checks
 * an image against them. Each size is stored once, as a trunk and two variants of the arms;
 * Combined merges these at start-up into one shape for each group, and the two accessors hand the
 * shapes out by reference. ExpectFigure moves such a shape to the anchor and probes single points,
 * then columns, then the bounding box of all that is painted.
 */
#include "figure_expectations.h"

#include <gtest/gtest.h>

#include "pixel_picture.h"

namespace quillane::ui::test {
namespace {

// The expectations of one size: what every figure shows (body, head, legs and the gap between
// the legs) and what depends on the group code (the arms, and so the top of the figure).
struct SizeExpectations {
  FigureShape trunk;
  FigureShape arms[2];
};

// Works on a copy of the trunk, so the shared table stays as it is for the other group. The bounds
// are united: the large trunk starts at row -20 and the arms of group 2 at -26, which gives (-12,
// -26) to (11, 29). `group` must be 1 or 2, as it indexes the arms unchecked.
FigureShape Combined(const SizeExpectations& size, int group) {
  FigureShape figure = size.trunk;
  const FigureShape& arms = size.arms[group - 1];
  figure.inside.insert(figure.inside.end(), arms.inside.begin(), arms.inside.end());
  figure.outside.insert(figure.outside.end(), arms.outside.begin(), arms.outside.end());
  figure.columns.insert(figure.columns.end(), arms.columns.begin(), arms.columns.end());
  figure.bounds |= arms.bounds;
  return figure;
}

// Entries ending in 1, 0 demand an empty column, here the gap between body and arms. Columns -2 to
// 1 are searched only from row -10 down, which keeps the head above them out of the result.
const SizeExpectations kLarge = {
    .trunk = {{{0, 0}, {0, -15}, {-4, 20}, {3, 20}},
              {{0, 25}, {-1, 25}},
              {{-8, -30, 35, 1, 0},
               {-7, -30, 35, 1, 0},
               {6, -30, 35, 1, 0},
               {7, -30, 35, 1, 0},
               {-6, -30, 35, -10, 29},
               {5, -30, 35, -10, 29},
               {-2, -10, 35, -10, 29},
               {1, -10, 35, -10, 29},
               {-1, -10, 35, -10, 9},
               {0, -10, 35, -10, 9}},
              QRect(QPoint(-6, -20), QPoint(5, 29))},
    .arms = {{{{-10, 0}, {10, 0}},
              {{-10, -16}, {10, -16}},
              {{-11, -30, 35, -10, 9},
               {-10, -30, 35, -10, 9},
               {9, -30, 35, -10, 9},
               {10, -30, 35, -10, 9}},
              QRect(QPoint(-12, -10), QPoint(11, 9))},
             {{{-10, -16}, {10, -16}},
              {{-10, 0}, {10, 0}},
              {{-11, -30, 35, -26, -7},
               {-10, -30, 35, -26, -7},
               {9, -30, 35, -26, -7},
               {10, -30, 35, -26, -7}},
              QRect(QPoint(-12, -26), QPoint(11, -7))}},
};

// The search from -15 to 15 also fits a grid with 30 rows between anchors: the figure above ends
// at row -16 and raised arms below start at row 17.
const SizeExpectations kSmall = {
    .trunk = {{{0, 0}, {0, -8}, {-2, 10}, {1, 10}},
              {{-1, 10}, {0, 10}},
              {{-4, -15, 15, 1, 0},
               {3, -15, 15, 1, 0},
               {-3, -5, 15, -5, 14},
               {-2, -5, 15, -5, 14},
               {1, -5, 15, -5, 14},
               {2, -5, 15, -5, 14},
               {-1, -5, 15, -5, 4},
               {0, -5, 15, -5, 4}},
              QRect(QPoint(-3, -10), QPoint(2, 14))},
    .arms =
        {{{{-5, 0}, {4, 0}},
          {{-5, -10}, {4, -10}},
          {{-6, -15, 15, -5, 4}, {-5, -15, 15, -5, 4}, {4, -15, 15, -5, 4}, {5, -15, 15, -5, 4}},
          QRect(QPoint(-6, -5), QPoint(5, 4))},
         {{{-5, -10}, {4, -10}},
          {{-5, 2}, {4, 2}},
          {{-6, -15, 15, -13, -4},
           {-5, -15, 15, -13, -4},
           {4, -15, 15, -13, -4},
           {5, -15, 15, -13, -4}},
          QRect(QPoint(-6, -13), QPoint(5, -4))}},
};

// Must stay below kLarge and kSmall: objects of one source file are constructed in order of
// definition, and Combined would otherwise read tables not yet built.
const FigureShape kLargeFigures[2] = {Combined(kLarge, 1), Combined(kLarge, 2)};
const FigureShape kSmallFigures[2] = {Combined(kSmall, 1), Combined(kSmall, 2)};

}  // namespace

const FigureShape& LargeFigureOf(int group) {
  return kLargeFigures[group - 1];
}
const FigureShape& SmallFigureOf(int group) {
  return kSmallFigures[group - 1];
}

void ExpectFigure(const QImage& image, const QRect& area, Anchor anchor, const FigureShape& figure,
                  vcl::TColor color) {
  const QPoint origin(anchor.x, anchor.y);
  for (const QPoint& p : figure.inside) {
    const QPoint at = origin + p;
    EXPECT_EQ(vcl::test::PixelAt(image, at.x(), at.y()), color) << at.x() << "," << at.y();
  }
  for (const QPoint& p : figure.outside) {
    const QPoint at = origin + p;
    EXPECT_EQ(vcl::test::PixelAt(image, at.x(), at.y()), vcl::clWhite) << at.x() << "," << at.y();
  }
  for (const ColumnRows& c : figure.columns) {
    const int x = anchor.x + c.dx;
    // Starts as the empty span 1, 0 that the tables use, so a column without paint needs no
    // special case.
    int first = 1, last = 0;
    for (int y = anchor.y + c.from; y <= anchor.y + c.to; ++y) {
      if (vcl::test::PixelAt(image, x, y) == vcl::clWhite) continue;
      if (first > last) first = y - anchor.y;
      last = y - anchor.y;
    }
    EXPECT_EQ(first, c.first) << "column " << x;
    EXPECT_EQ(last, c.last) << "column " << x;
  }
  // A null QRect united with a pixel is that pixel, so the box grows from nothing. If nothing was
  // painted it stays null and the comparison below fails.
  QRect painted;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const vcl::TColor pixel = vcl::test::PixelAt(image, x, y);
      if (pixel == vcl::clWhite) continue;
      EXPECT_EQ(pixel, color) << x << "," << y;
      painted |= QRect(x, y, 1, 1);
    }
  EXPECT_EQ(painted, figure.bounds.translated(origin));
}

}  // namespace quillane::ui::test
