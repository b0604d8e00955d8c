/*
 * Turns the statistics of a batch into a table of strings, and that table into tab-separated text
 * or a sortable widget. PointsTableOf computes and formats; TabSeparated and ShowPointsTable read
 * only its strings, so both show the same digits. The Columns array drives headings, tooltips and
 * values together, which keeps the three in step. Sorting works on the shown text, parsed back to
 * numbers by NumberItem.
 */
#include "lab/sweep_table.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <optional>

#include "quillane/parameters.h"
#include "quillane/report.h"

namespace quillane {
namespace {

QString Fixed4(std::optional<double> value) {
  return value ? QString::number(*value, 'f', 4) : QStringLiteral("n/a");
}

// The measures' columns: heading, tooltip and value.
struct Column {
  const char* heading;
  const char* tooltip;
  // An empty result is shown as "n/a" by Fixed4.
  std::optional<double> (*value)(const BatchSummary&);
};
// The order here is the order of the columns after the swept parameters. The lambdas capture
// nothing, so they convert to plain function pointers and the array can be constexpr.
constexpr Column Columns[] = {
    {"mean\nz_A", "mean z of group A",
     [](const BatchSummary& s) { return std::optional(s.zA.mean); }},
    {"z_A\n> 0", "share of runs with z_A > 0",
     [](const BatchSummary& s) { return std::optional(s.zAPositive); }},
    {"to\nB", "share of the undesirable behaviours attributed to B",
     [](const BatchSummary& s) { return s.undesirableToB; }},
    {"to B\n\u2212 pres.", "share attributed to B minus the share presented",
     [](const BatchSummary& s) { return s.undesirableToBBias; }},
    {"mean\nphi", "mean phi of the recalled group x valence table",
     [](const BatchSummary& s) { return std::optional(s.phi.mean); }},
    {"phi\n\u2212 pres.", "mean phi minus the presented table's phi",
     [](const BatchSummary& s) { return std::optional(s.phiBias.mean); }},
    {"mean\nfaded", "mean faded traces",
     [](const BatchSummary& s) { return std::optional(s.faded.mean); }},
    {"at\nclamp", "share of runs whose evaluation correlation is +-1 to rounding",
     [](const BatchSummary& s) { return std::optional(s.zAClamped); }},
};

// Sorts by the number it shows, "n/a" below every number.
class NumberItem final : public QTableWidgetItem {
 public:
  explicit NumberItem(const QString& text) : QTableWidgetItem(text) {
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  bool operator<(const QTableWidgetItem& other) const override {
    bool mine = false, theirs = false;
    const double a = text().toDouble(&mine), b = other.text().toDouble(&theirs);
    // Exactly one of the two is a number: this item is less only when the other is the number, so
    // "n/a" < "-0.5000" holds and the reverse does not.
    if (mine != theirs) return theirs;
    return mine ? a < b : text() < other.text();
  }
};

// Each column as wide as its widest line of text and a little room; the header's own fit would
// keep room for a sort arrow in every column, which takes the width of a column over the table.
void FitColumns(QTableWidget& widget, const PointsTable& table) {
  constexpr int Room = 12;
  const QFontMetrics cells(widget.font()), headings(widget.horizontalHeader()->font());
  for (int c = 0; c < table.headings.size(); ++c) {
    int width = 0;
    for (const QString& line : table.headings[c].split(QLatin1Char('\n')))
      width = std::max(width, headings.horizontalAdvance(line));
    // Each row must have a cell for every heading, as row[c] is read for all of them.
    for (const QStringList& row : table.rows)
      width = std::max(width, cells.horizontalAdvance(row[c]));
    widget.setColumnWidth(c, width + Room);
  }
}

}  // namespace

PointsTable PointsTableOf(const BatchDesign& design, const std::vector<BatchStatistics>& points) {
  PointsTable table;
  table.headings << QStringLiteral("point");
  table.tooltips << QStringLiteral("point of the sweep, from 0");
  for (const Sweep& sweep : design.sweeps) {
    table.headings << QString::fromUtf8(sweep.parameter->name.data(),
                                        static_cast<qsizetype>(sweep.parameter->name.size()));
    table.tooltips << table.headings.back();
  }
  for (const Column& column : Columns) {
    table.headings << QString::fromUtf8(column.heading);
    table.tooltips << QString::fromUtf8(column.tooltip);
  }
  // points[p] belongs to design.points[p]; the shorter of the two lists bounds the loop.
  for (std::size_t p = 0; p < points.size() && p < design.points.size(); ++p) {
    // A point without runs gets no row, but the others keep their number: with runs at points 0
    // and 2 only, the first column reads 0, 2.
    if (points[p].Runs() == 0) continue;
    const BatchSummary s = Summarise(points[p], design.points[p]);
    QStringList row{QString::number(p)};
    for (const Sweep& sweep : design.sweeps)
      row << QString::fromStdString(
          FormatParameterValue(*sweep.parameter, sweep.parameter->get(design.points[p])));
    for (const Column& column : Columns) row << Fixed4(column.value(s));
    table.rows.push_back(row);
  }
  return table;
}

QString TabSeparated(const PointsTable& table) {
  QStringList headings = table.headings;
  // A line break inside a heading would start a new row where the text is pasted.
  headings.replaceInStrings(QStringLiteral("\n"), QStringLiteral(" "));
  QString text = headings.join(QLatin1Char('\t')) + QLatin1Char('\n');
  for (const QStringList& row : table.rows) text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
  return text;
}

void ShowPointsTable(QTableWidget& widget, const PointsTable& table) {
  // Sorting must be off while cells are set: otherwise the widget could move a row as soon as its
  // sort column is filled, and the rest of the row's cells would land in another.
  widget.setSortingEnabled(false);
  widget.clear();
  widget.setColumnCount(static_cast<int>(table.headings.size()));
  widget.setRowCount(static_cast<int>(table.rows.size()));
  for (int c = 0; c < table.headings.size(); ++c) {
    auto* heading = new QTableWidgetItem(table.headings[c]);
    heading->setToolTip(table.tooltips[c]);
    widget.setHorizontalHeaderItem(c, heading);
  }
  for (std::size_t r = 0; r < table.rows.size(); ++r)
    for (int c = 0; c < table.rows[r].size(); ++c)
      widget.setItem(static_cast<int>(r), c, new NumberItem(table.rows[r][c]));
  FitColumns(widget, table);
  widget.setSortingEnabled(true);
}

}  // namespace quillane
