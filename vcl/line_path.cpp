/*
 * Lists a line's pixels using integer arithmetic only, for every direction and slope.
 */
#include "vcl/line_path.h"

#include <cstdlib>

namespace vcl {

std::vector<QPoint> LinePoints(QPoint from, QPoint to) {
  const int dx = std::abs(to.x() - from.x());
  const int dy = -std::abs(to.y() - from.y());
  const int stepX = from.x() < to.x() ? 1 : -1;
  const int stepY = from.y() < to.y() ? 1 : -1;
  std::vector<QPoint> points;
  int error = dx + dy;
  QPoint p = from;
  while (p != to) {
    points.push_back(p);
    // Both tests use this earlier value, so one pass can step diagonally: (0,0) to (3,1) gives
    // (0,0), (1,0), (2,1).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.rx() += stepX;
    }
    if (twice <= dx) {
      error += dx;
      p.ry() += stepY;
    }
  }
  return points;
}

}  // namespace vcl
