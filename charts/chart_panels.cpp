/*
 * Arranges a plot as titled panels over a caption. Grid comes first, as it clears the layout and
 * takes its row 0; Panel then fills that grid, and Caption takes row 1 of the layout.
 */
#include "charts/chart_panels.h"

#include <qcustomplot.h>

#include <algorithm>

namespace quillane::panels {
namespace {

constexpr int PanelWidth = 480;
constexpr int PanelHeight = 340;
// The line of the caption under the panels.
constexpr int CaptionHeight = 24;

}  // namespace

QColor Colour(palette::Rgb c) {
  return QColor(c.red, c.green, c.blue);
}

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QCPLayoutGrid* Grid(QCustomPlot& plot) {
  plot.clearItems();
  plot.clearPlottables();
  plot.plotLayout()->clear();
  auto* grid = new QCPLayoutGrid;
  plot.plotLayout()->addElement(0, 0, grid);
  return grid;
}

QCPAxisRect* Panel(QCPLayoutGrid* grid, int index, const QString& title) {
  // Each row of panels takes two grid rows, title and axes: index 3 goes to rows 2 and 3, column
  // 1.
  const int row = 2 * (index / 2), column = index % 2;
  QCustomPlot* plot = grid->parentPlot();
  auto* rect = new QCPAxisRect(plot);
  QFont font;
  font.setPointSizeF(11);
  font.setBold(true);
  grid->addElement(row, column, new QCPTextElement(plot, title, font));
  grid->addElement(row + 1, column, rect);
  grid->setRowStretchFactor(row, 0.001);
  return rect;
}

void Caption(QCustomPlot& plot, std::string_view caption) {
  QFont font;
  font.setPointSizeF(8.5);
  // Measured against the plot's present width, so the plot must be resized before.
  const QString shown = QFontMetrics(font).elidedText(Text(caption), Qt::ElideMiddle,
                                                      std::max(100, plot.width() - 16));
  auto* line = new QCPTextElement(&plot, shown, font);
  line->setTextColor(QColor(70, 70, 70));
  plot.plotLayout()->addElement(1, 0, line);
  plot.plotLayout()->setRowStretchFactor(1, 0.001);
}

QSize PictureSize(int panels) {
  // An odd last panel still takes a full row: 3 panels give 960 by 704 pixels.
  return QSize(PanelWidth * std::min(panels, 2), PanelHeight * ((panels + 1) / 2) + CaptionHeight);
}

}  // namespace quillane::panels
