#pragma once

#include <QPoint>
#include <QRgb>

#include "vcl/pixel_target.h"
#include "vcl/rounded_shape.h"

namespace vcl {

// Paints `shape` with its top-left pixel at `origin`: every pixel whose horizontal or vertical
// distance to the outside of the shape is at most penWidth gets the pen colour, so the outline
// is penWidth pixels thick and lies inside the shape; the rest gets the brush colour.
void PaintShape(PixelTarget& target, QPoint origin, const RoundedShape& shape, int penWidth,
                QRgb pen, QRgb brush);

}  // namespace vcl
