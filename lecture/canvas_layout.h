#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the parts of the lecture canvas lie, in its logical coordinates. The canvas is always
// CanvasHeight high; its width follows the shape of the window, so that the picture fills a
// 4:3, 16:10 or 16:9 screen. On a wide canvas the current behaviour stands between the two grids
// and the legend beside the detail panel; on a narrow one it takes the place of the behaviours
// seen while they have nothing new to show, and the legend keeps only what the step shows.
namespace quillane::lecture {

inline constexpr int CanvasHeight = 900;
// The width of a 16:9 canvas, and the narrowest and widest the canvas is made: beyond them the
// picture keeps its proportions and the window shows bands.
inline constexpr int CanvasWidth = 1600;
inline constexpr double NarrowestCanvas = 1250, WidestCanvas = 1800;

inline constexpr double CellHeight = 72;
inline constexpr double SmallScale = 1.6, LargeScale = 2.4;

struct CanvasLayout {
  double width = CanvasWidth;
  QRectF work, evaluation, recall, log, detail, legend;
  // The rounded frames of the behaviours seen and of memory, and their first cells' corners.
  QRectF stimulusFrame, memoryFrame;
  QPointF stimulusOrigin, memoryOrigin;
  double cellWidth = 52;
  // Where the current behaviour, the forgetting example, the probe and the verdict are drawn.
  QRectF focus;
  bool focusBetweenGrids = true;
  bool fullLegend = true;

  // The top left corner of cell k of the grid at `origin`, and where its figure stands.
  QPointF Cell(QPointF origin, int k) const;
  QPointF FigureAnchor(QPointF origin, int k) const;
  QRectF Canvas() const { return {0, 0, width, CanvasHeight}; }
};

// The canvas's width for a widget of `size`: its proportions at CanvasHeight, within
// NarrowestCanvas .. WidestCanvas.
double CanvasWidthFor(QSizeF size);
CanvasLayout LayoutFor(double width);

}  // namespace quillane::lecture
