#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "quillane/batch.h"

class QTableWidget;

namespace quillane {

// The points of a batch or a sweep as a table: a row per point with the swept values and the
// measures of the point, numbers with four decimals. Short headings, so that the table fits the
// lab without scrolling sideways (on two lines, broken at '\n'); each heading's tooltip says it in
// full.
struct PointsTable {
  QStringList headings;
  QStringList tooltips;
  std::vector<QStringList> rows;
};
PointsTable PointsTableOf(const BatchDesign& design, const std::vector<BatchStatistics>& points);

// The table as tab-separated values, headings first (on one line each), a line per row: what a
// spreadsheet pastes into cells.
QString TabSeparated(const PointsTable& table);

// Shows the table in the widget, sortable by any column (numbers sort as numbers).
void ShowPointsTable(QTableWidget& widget, const PointsTable& table);

}  // namespace quillane
