#pragma once

#include <QPoint>
#include <vector>

namespace vcl {

// The pixels of the straight line from `from` towards `to` (Bresenham), `from` included and
// `to` left out; empty when the two are equal.
std::vector<QPoint> LinePoints(QPoint from, QPoint to);

}  // namespace vcl
