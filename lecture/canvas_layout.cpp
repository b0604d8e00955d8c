#include "lecture/canvas_layout.h"

#include <algorithm>

#include "ui/grid_cell.h"

namespace quillane::lecture {
namespace {

constexpr double Margin = 20, Gap = 15, Top = 140, WorkHeight = 435;
constexpr double WideCell = 52, NarrowCell = 50;
// The focus between the grids needs room for its texts and the forgetting example's squares.
constexpr double LeastFocus = 200;
// The detail panel's widest line, and the full legend's two columns.
constexpr double DetailForFullLegend = 730, FullLegend = 410;
constexpr double PhaseLegend = 245;

double GridWidth(double cell) {
  return 8 * cell + 26;
}

}  // namespace

QPointF CanvasLayout::Cell(QPointF origin, int k) const {
  const CellPosition cell = GridCell(k);
  return {origin.x() + cellWidth * (cell.column - 1), origin.y() + CellHeight * cell.row};
}

QPointF CanvasLayout::FigureAnchor(QPointF origin, int k) const {
  return Cell(origin, k) + QPointF(cellWidth / 2, 26);
}

double CanvasWidthFor(QSizeF size) {
  if (size.height() <= 0) return CanvasWidth;
  return std::clamp(CanvasHeight * size.width() / size.height(), NarrowestCanvas, WidestCanvas);
}

CanvasLayout LayoutFor(double width) {
  CanvasLayout l;
  l.width = std::clamp(width, NarrowestCanvas, WidestCanvas);
  // The charts and the log in a column on the right, at least as wide as the log's longest line,
  // and a little wider on a wide canvas.
  const double right = std::max(320.0, 325 + (l.width - CanvasWidth) / 4);
  const double rx = l.width - Margin - right;
  l.evaluation = QRectF(rx, Top, right, 210);
  l.recall = QRectF(rx, 360, right, 240);
  l.log = QRectF(rx, 610, right, 280);
  l.work = QRectF(Margin, Top, rx - Gap - Margin, WorkHeight);

  const double room = l.work.width() - 2 * GridWidth(WideCell) - 26;
  l.cellWidth = room >= 0 ? WideCell : NarrowCell;
  const double grid = GridWidth(l.cellWidth);
  l.stimulusFrame = QRectF(32, 185, grid, 5 * CellHeight + 18);
  l.stimulusOrigin = l.stimulusFrame.topLeft() + QPointF(13, 15);
  l.memoryFrame = QRectF(l.work.right() - 8 - grid, 150, grid, 5 * CellHeight + 58);
  l.memoryOrigin = QPointF(l.memoryFrame.left() + 13, 200);
  const double between = l.memoryFrame.left() - l.stimulusFrame.right();
  l.focusBetweenGrids = between >= LeastFocus;
  l.focus = l.focusBetweenGrids ? QRectF(l.stimulusFrame.right() + 4, 150, between - 8, 425)
                                : QRectF(l.stimulusFrame.left(), 150, grid, 425);

  l.fullLegend = l.work.width() >= DetailForFullLegend + Gap + FullLegend;
  const double legend =
      l.fullLegend ? std::max(FullLegend, 455 + (l.work.width() - 1220) * 0.4) : PhaseLegend;
  l.detail = QRectF(Margin, 590, l.work.width() - Gap - legend, 300);
  l.legend = QRectF(l.detail.right() + Gap, 590, legend, 300);
  return l;
}

}  // namespace quillane::lecture
