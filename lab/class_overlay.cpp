/*
 * Lays an observed class's figures over charts already drawn in a QCustomPlot, and words them as a
 * line of text. Without sweeps, DrawClass marks the mean counts on the second panel; with exactly
 * one, it draws levels across the panels whose measure the class has a figure for. Both ways
 * create their graph through ClassGraph and start from the axis ranges they find, so the charts
 * must be drawn first.
 */
#include "lab/class_overlay.h"

#include <qcustomplot.h>

#include <cmath>

namespace quillane {
namespace {

// The class's marks: orange, apart from the valences' red and blue and the charts' navy.
const QColor ClassColour(230, 110, 0);

// The legend beside the panel's plottables, which DrawCharts puts in the panel's grid.
QCPLegend* LegendOf(QCPAxisRect* rect) {
  // ClassGraph has already added its own graph by now, but plottables come in order of creation,
  // so the front one is the chart's own where it has any.
  const QList<QCPAbstractPlottable*> plottables = rect->plottables();
  auto* grid = qobject_cast<QCPLayoutGrid*>(rect->layout());
  if (plottables.isEmpty() || grid == nullptr) return nullptr;
  // The cast gives null for empty cells and for elements that are not legends, which skips them.
  for (int i = 0; i < grid->elementCount(); ++i)
    if (auto* legend = qobject_cast<QCPLegend*>(grid->elementAt(i));
        legend && legend->itemWithPlottable(plottables.front()))
      return legend;
  return nullptr;
}

QCPGraph* ClassGraph(QCPAxisRect* rect, const QString& name) {
  // The graph registers with the axes' plot, which then owns it, so nothing here deletes it.
  auto* graph = new QCPGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  graph->setName(name);
  graph->setPen(QPen(ClassColour, 2.5, Qt::DashLine));
  if (QCPLegend* legend = LegendOf(rect)) graph->addToLegend(legend);
  return graph;
}

// The class's mean of each category on cued recall, beside the model's recalled bar.
void MarkRecall(QCPAxisRect* rect, const ObservedData& data) {
  QCPGraph* graph = ClassGraph(rect, QStringLiteral("your class (mean)"));
  // The categories are separate, so no line may join their points.
  graph->setLineStyle(QCPGraph::lsNone);
  graph->setScatterStyle(
      QCPScatterStyle(QCPScatterStyle::ssDiamond, QPen(Qt::black, 1), ClassColour, 11));
  // Starts from the present upper end, so the axis can grow but not shrink: a mean of 10 asks for
  // at least 11.
  double top = rect->axis(QCPAxis::atLeft)->range().upper;
  for (std::size_t i = 0; i < data.meanCounts.size(); ++i) {
    graph->addData(static_cast<double>(i) + 1.2, data.meanCounts[i]);
    top = std::max(top, data.meanCounts[i] * 1.1);
  }
  rect->axis(QCPAxis::atLeft)->setRangeUpper(top);
}

// A value of the class across a sweep's panel, the axis widened to hold it.
void MarkLevel(QCPAxisRect* rect, double value, const QString& name) {
  QCPAxis* x = rect->axis(QCPAxis::atBottom);
  QCPAxis* y = rect->axis(QCPAxis::atLeft);
  QCPGraph* graph = ClassGraph(rect, name);
  // Two points of equal value make a level line over the range the axis has now; it does not
  // follow a later change of range.
  graph->addData(x->range().lower, value);
  graph->addData(x->range().upper, value);
  // The floor of 0.1 keeps a margin of at least 0.005 on a very short axis. On an axis from 0 to 1
  // the margin is 0.05, so a value of 0.98 lies above 0.95 and moves the upper end to 1.03.
  const double margin = 0.05 * std::max(y->range().size(), 0.1);
  if (value < y->range().lower + margin) y->setRangeLower(value - margin);
  if (value > y->range().upper - margin) y->setRangeUpper(value + margin);
}

}  // namespace

bool ClassFits(const LabClass& group, const ModelParameters& point) {
  // Compares just the four category sizes, so a point that differs in other parameters still fits.
  return point.a_desirable == group.design.a_desirable &&
         point.a_undesirable == group.design.a_undesirable &&
         point.b_desirable == group.design.b_desirable &&
         point.b_undesirable == group.design.b_undesirable;
}

void DrawClass(QCustomPlot& plot, const LabClass& group, const std::vector<Sweep>& sweeps,
               std::span<const SweepMeasure> maps) {
  if (sweeps.empty()) {
    if (plot.axisRectCount() >= 2) MarkRecall(plot.axisRect(1), group.data);
    return;
  }
  // Panel i shows maps[i], so the two counts must agree before the index can pair them.
  if (sweeps.size() != 1 || plot.axisRectCount() != static_cast<int>(maps.size())) return;
  const ClassFigures figures = ClassFiguresOf(group.data, group.design);
  for (std::size_t i = 0; i < maps.size(); ++i) {
    QCPAxisRect* rect = plot.axisRect(static_cast<int>(i));
    if (maps[i] == SweepMeasure::UndesirableToB && figures.shareToB)
      MarkLevel(rect, *figures.shareToB, QStringLiteral("your class"));
    else if (maps[i] == SweepMeasure::MeanPhi && figures.meanPhi)
      MarkLevel(rect, *figures.meanPhi, QStringLiteral("your class"));
  }
}

QString ClassLine(const LabClass& group, const BatchStatistics* model) {
  const ClassFigures figures = ClassFiguresOf(group.data, group.design);
  // A model without runs counts as no model, and the line then gives the class's figures alone.
  const bool compared = model != nullptr && model->Runs() > 0;
  QString text = QStringLiteral("Class (%1): B given %2 of the %3 undesirable behaviours")
                     .arg(figures.participants)
                     .arg(figures.undesirableToB, 0, 'f', 1)
                     .arg(figures.undesirable);
  if (figures.shareToB) {
    text += QStringLiteral(" (%1 %").arg(std::lround(100 * *figures.shareToB));
    // The model's share can be missing even when compared; the bracket then closes after the
    // class's own, so 0.6875 reads " (69 %)".
    if (const std::optional<double> share =
            compared ? UndesirableToB(*model, group.design) : std::nullopt)
      text += QStringLiteral("; the model %1 %").arg(std::lround(100 * *share));
    text += QLatin1Char(')');
  }
  if (figures.meanPhi) {
    text += QStringLiteral(", mean phi %1").arg(*figures.meanPhi, 0, 'f', 2);
    if (compared) text += QStringLiteral(" (the model %1)").arg(model->phi.Mean(), 0, 'f', 2);
  }
  if (figures.favoursA)
    text += QStringLiteral(", A favoured by %1 %").arg(std::lround(100 * *figures.favoursA));
  return text + QLatin1Char('.');
}

}  // namespace quillane
