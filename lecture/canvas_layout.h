#pragma once

#include <QPointF>
#include <QRectF>

#include "lecture/lecture_painter.h"
#include "ui/grid_cell.h"

// Where the parts of the lecture canvas lie, in its logical coordinates.
namespace quillane::lecture {

inline constexpr QRectF HeaderBox(0, 0, CanvasWidth, 132);
inline constexpr QRectF WorkBox(20, 140, 1220, 435);
inline constexpr QRectF EvaluationBox(1255, 140, 325, 210);
inline constexpr QRectF RecallBox(1255, 360, 325, 240);
inline constexpr QRectF LogBox(1255, 610, 325, 280);
inline constexpr QRectF DetailBox(20, 590, 750, 300);
inline constexpr QRectF LegendBox(785, 590, 455, 300);

// Grid cells: 8 columns, 5 rows, stimulus k and trace k in the same cell of their grids.
inline constexpr double CellWidth = 52, CellHeight = 72;
inline constexpr QPointF StimulusGridOrigin(45, 200);
inline constexpr QPointF MemoryGridOrigin(800, 200);
inline constexpr double SmallScale = 1.6, LargeScale = 2.4;

inline QPointF Cell(QPointF origin, int k) {
  const CellPosition cell = GridCell(k);
  return {origin.x() + CellWidth * (cell.column - 1), origin.y() + CellHeight * cell.row};
}
inline QPointF FigureAnchor(QPointF origin, int k) {
  return Cell(origin, k) + QPointF(CellWidth / 2, 26);
}

}  // namespace quillane::lecture
