#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <string_view>

#include "charts/palette.h"

class QCPAxisRect;
class QCPLayoutGrid;
class QCustomPlot;

// The pieces the charts of fits and calibrations are laid out with: panels two a row, a caption
// line under them.
namespace quillane::panels {

QColor Colour(palette::Rgb c);
QString Text(std::string_view text);

// Empties the plot and gives the grid its panels go in.
QCPLayoutGrid* Grid(QCustomPlot& plot);
// A chart at place `index` of a grid two charts wide: its title above its axes.
QCPAxisRect* Panel(QCPLayoutGrid* grid, int index, const QString& title);
// The caption line under the grid, shortened in the middle to the plot's width.
void Caption(QCustomPlot& plot, std::string_view caption);
// The size of a picture of that many panels and the caption.
QSize PictureSize(int panels);

}  // namespace quillane::panels
