#pragma once

#include <QImage>
#include <QRect>

#include "vcl/colors.h"

namespace vcl::test {

// Checks that hold for every filled shape drawn on a white image with a pen colour different
// from the brush colour; each adds a test failure naming the first offending pixel.

// No pixel outside `box` differs from white, and every row and column of `box` holds a pixel
// of the shape.
void ExpectFillsBoxExactly(const QImage& image, const QRect& box);

// The picture inside `box` is its own mirror image left to right and top to bottom.
void ExpectMirrorSymmetric(const QImage& image, const QRect& box);

// Each row of the shape is one run of pixels, and no row is wider than the row next to it
// towards the middle.
void ExpectConvexRows(const QImage& image, const QRect& box);

// Every brush pixel has only shape pixels as its four neighbours, and every shape pixel next
// to a white one is pen colour: the outline is closed.
void ExpectClosedOutline(const QImage& image, TColor pen, TColor brush);

}  // namespace vcl::test
