#include "charts/chart_plots.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "charts/chart_slice.h"
#include "charts/palette.h"
#include "model/constants.h"
#include "model/parameter_table.h"

namespace quillane {
namespace {

// A panel's size in a picture file, a colour map's scale, the legend and the caption included.
constexpr int PanelWidth = 540;
constexpr int PanelHeight = 500;
// Below this width a panel's texts get smaller.
constexpr int NarrowPanel = 380;
// Room on an axis for a tick label, so that labels stay apart.
constexpr int PixelsPerLabel = 70;

// Panels narrower than this go on rows of their own, as many in a row as fit.
constexpr int LeastPanelWidth = 280;
constexpr int LeastPanelHeight = 220;

// How the charts fit the plot: the panels in a row, and the width of each, which decides fonts
// and tick labels.
struct Layout {
  int columns = 1;
  int panelWidth = PanelWidth;
  bool Narrow() const { return panelWidth < NarrowPanel; }
  int Labels() const { return std::clamp(panelWidth / PixelsPerLabel, 2, 10); }
};

QColor Colour(palette::Rgb color) {
  return QColor(color.red, color.green, color.blue);
}

const QColor LineColour = Colour(palette::Line);

QColor Translucent(QColor colour, int alpha) {
  colour.setAlpha(alpha);
  return colour;
}

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Number(double value) {
  return QString::number(value, 'f', 4);
}

QString MeasureTitle(SweepMeasure measure) {
  switch (measure) {
    case SweepMeasure::MeanZA:
      return QStringLiteral("Mean z of group A");
    case SweepMeasure::UndesirableToB:
      return QStringLiteral("Undesirable behaviours given to B");
    case SweepMeasure::MeanPhi:
      return QStringLiteral("Mean phi, group x valence");
    case SweepMeasure::UndesirableToBBias:
      return QStringLiteral("Share to B minus presented");
    case SweepMeasure::PhiBias:
      return QStringLiteral("Phi minus presented phi");
  }
  return {};
}

QFont TitleFont(const Layout& layout) {
  QFont font;
  font.setPointSizeF(layout.Narrow() ? 9 : 11);
  font.setBold(true);
  return font;
}

QFont SmallFont(const Layout& layout) {
  QFont font;
  font.setPointSizeF(layout.Narrow() ? 7.5 : 8.5);
  return font;
}

// Axis labels and tick labels in the panel's size, with as many ticks as stay apart.
void FitAxes(QCPAxisRect* rect, const Layout& layout) {
  for (QCPAxis* axis : rect->axes()) {
    axis->setTickLabelFont(SmallFont(layout));
    axis->setLabelFont(SmallFont(layout));
  }
  for (QCPAxis* axis : {rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft)})
    if (!axis->ticker().dynamicCast<QCPAxisTickerText>())
      axis->ticker()->setTickCount(axis == rect->axis(QCPAxis::atBottom) ? layout.Labels() - 1 : 5);
}

QCPAxis* XAxis(QCPAxisRect* rect) {
  return rect->axis(QCPAxis::atBottom);
}
QCPAxis* YAxis(QCPAxisRect* rect) {
  return rect->axis(QCPAxis::atLeft);
}

// Empties the plot and gives it a grid for the charts above a line for the caption; returns the
// grid.
QCPLayoutGrid* Clear(QCustomPlot& plot, std::string_view caption, const Layout& layout) {
  plot.clearItems();
  plot.clearPlottables();
  plot.plotLayout()->clear();
  plot.setAutoAddPlottableToLegend(false);
  auto* grid = new QCPLayoutGrid;
  plot.plotLayout()->addElement(0, 0, grid);
  if (!caption.empty()) {
    QFont font = SmallFont(layout);
    const QString text = QFontMetrics(font).elidedText(
        QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), Qt::ElideMiddle,
        std::max(100, plot.width() - 16));
    auto* line = new QCPTextElement(&plot, text, font);
    line->setTextColor(QColor(70, 70, 70));
    plot.plotLayout()->addElement(1, 0, line);
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
  }
  return grid;
}

// A chart: its title above its axes and its legend below them, in the grid's place of panel
// `index` (three rows and `width` columns of the grid each).
QCPAxisRect* Panel(QCPLayoutGrid* grid, int index, const QString& title, const Layout& layout,
                   int width = 1) {
  QCustomPlot* plot = grid->parentPlot();
  auto* rect = new QCPAxisRect(plot);
  const int row = 3 * (index / layout.columns), column = width * (index % layout.columns);
  grid->addElement(row, column, new QCPTextElement(plot, title, TitleFont(layout)));
  grid->addElement(row + 1, column, rect);
  grid->setRowStretchFactor(row, 0.001);
  FitAxes(rect, layout);
  return rect;
}

// A legend below the panel's axes, outside them, so that it covers nothing drawn.
QCPLegend* Legend(QCPAxisRect* rect, const Layout& layout) {
  auto* grid = static_cast<QCPLayoutGrid*>(rect->layout());
  int row = 0, column = 0;
  for (int i = 0; i < grid->elementCount(); ++i)
    if (grid->elementAt(i) == rect) {
      grid->indexToRowCol(i, row, column);
      break;
    }
  auto* legend = new QCPLegend;
  grid->addElement(row + 1, column, legend);
  grid->setRowStretchFactor(row + 1, 0.001);
  legend->setLayer(QLatin1String("legend"));
  legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  legend->setWrap(layout.Narrow() ? 1 : 2);
  legend->setBorderPen(Qt::NoPen);
  legend->setIconSize(18, 10);
  legend->setMargins(QMargins(4, 0, 4, 2));
  QFont font;
  font.setPointSizeF(8);
  legend->setFont(font);
  return legend;
}

// An entry of the legend for a mark that is an item, not a plottable: a graph without data
// drawn in the mark's pen and brush.
void LegendEntry(QCPAxisRect* rect, QCPLegend* legend, const QString& name, const QPen& pen,
                 const QBrush& brush = Qt::NoBrush) {
  auto* entry = new QCPGraph(XAxis(rect), YAxis(rect));
  entry->setName(name);
  entry->setPen(pen);
  entry->setBrush(brush);
  entry->addToLegend(legend);
}

// Positions of an item: x (or y) in the axes' coordinates, the other in the ratio of the rect.
void AcrossHeight(QCPAxisRect* rect, QCPItemPosition* position, double x, double ratio) {
  position->setAxes(XAxis(rect), YAxis(rect));
  position->setAxisRect(rect);
  position->setTypeX(QCPItemPosition::ptPlotCoords);
  position->setTypeY(QCPItemPosition::ptAxisRectRatio);
  position->setCoords(x, ratio);
}

void VerticalLine(QCPAxisRect* rect, double x, const QPen& pen) {
  auto* line = new QCPItemLine(rect->parentPlot());
  line->setClipAxisRect(rect);
  AcrossHeight(rect, line->start, x, 0);
  AcrossHeight(rect, line->end, x, 1);
  line->setPen(pen);
}

void VerticalBand(QCPAxisRect* rect, const Interval& interval, const QPen& pen,
                  const QBrush& brush) {
  auto* band = new QCPItemRect(rect->parentPlot());
  band->setClipAxisRect(rect);
  AcrossHeight(rect, band->topLeft, interval.low, 0);
  AcrossHeight(rect, band->bottomRight, interval.high, 1);
  band->setPen(pen);
  band->setBrush(brush);
}

void HorizontalLine(QCPAxisRect* rect, double y, const QPen& pen) {
  auto* line = new QCPItemStraightLine(rect->parentPlot());
  line->setClipAxisRect(rect);
  for (QCPItemPosition* point : {line->point1, line->point2})
    point->setAxes(XAxis(rect), YAxis(rect));
  line->point1->setCoords(0, y);
  line->point2->setCoords(1, y);
  line->setPen(pen);
}

// The distribution of z_A, with 0, the mean and its interval marked.
void DrawZDistribution(QCPAxisRect* rect, const ZDistribution& d, const Layout& layout) {
  XAxis(rect)->setLabel(QStringLiteral("z of group A"));
  YAxis(rect)->setLabel(QStringLiteral("share of runs"));
  auto* bars = new QCPBars(XAxis(rect), YAxis(rect));
  bars->setWidth(HistogramBinWidth);
  bars->setPen(QPen(Colour(palette::Black), 0.5));
  bars->setBrush(Colour(palette::Groups[GroupA]));
  double low = 0, high = 0, top = 0;
  for (const HistogramBar& bar : d.bars) {
    bars->addData(bar.low + HistogramBinWidth / 2, bar.share);
    low = std::min(low, bar.low);
    high = std::max(high, bar.low + HistogramBinWidth);
    top = std::max(top, bar.share);
  }
  XAxis(rect)->setRange(low - 0.5, high + 0.5);
  YAxis(rect)->setRange(0, top > 0 ? top * 1.1 : 1);

  QCPLegend* legend = Legend(rect, layout);
  const QPen zeroPen(Colour(palette::Black), 1.5, Qt::DashLine);
  VerticalLine(rect, 0, zeroPen);
  LegendEntry(rect, legend, QStringLiteral("z = 0"), zeroPen);
  if (!d.zA) return;
  const QPen meanPen(LineColour, 2);
  if (d.zA->interval) {
    const QPen bandPen(Translucent(LineColour, 140), 1);
    const QBrush bandBrush(Translucent(LineColour, 70));
    VerticalBand(rect, *d.zA->interval, bandPen, bandBrush);
    LegendEntry(rect, legend,
                QStringLiteral("95% CI %1 to %2")
                    .arg(Number(d.zA->interval->low), Number(d.zA->interval->high)),
                bandPen, bandBrush);
  }
  VerticalLine(rect, d.zA->mean, meanPen);
  LegendEntry(rect, legend, QStringLiteral("mean %1 (%2 runs)").arg(Number(d.zA->mean)).arg(d.runs),
              meanPen);
}

QString CellName(const RecallBar& bar) {
  return QStringLiteral("%1 %2")
      .arg(bar.group == GroupA ? 'A' : 'B')
      .arg(bar.valence == Desirable ? QStringLiteral("desirable") : QStringLiteral("undesirable"));
}

QCPBars* Bars(QCPAxisRect* rect, const QColor& colour, const QString& name, QCPLegend* legend) {
  auto* bars = new QCPBars(XAxis(rect), YAxis(rect));
  bars->setWidth(0.36);
  bars->setPen(QPen(Colour(palette::Black), 1));
  bars->setBrush(colour);
  bars->setName(name);
  bars->addToLegend(legend);
  return bars;
}

// Cued recall: per category, the grey bar of the count presented and beside it the mean count
// recalled in its valence's colour, with its 95 % error bar.
void DrawRecall(QCPAxisRect* rect, const std::array<RecallBar, 4>& cells, const Layout& layout) {
  YAxis(rect)->setLabel(QStringLiteral("behaviours per run"));
  auto ticker = QSharedPointer<QCPAxisTickerText>::create();
  QCPLegend* legend = Legend(rect, layout);
  QCPBars* presented = Bars(rect, Colour(palette::Presented), QStringLiteral("presented"), legend);
  std::array<QCPBars*, 3> recalled{};
  std::array<QCPErrorBars*, 3> errors{};
  for (int v : {Desirable, Undesirable}) {
    recalled[v] = Bars(rect, Colour(palette::Valences[v]),
                       v == Desirable ? QStringLiteral("recalled desirable (mean)")
                                      : QStringLiteral("recalled undesirable (mean)"),
                       legend);
    errors[v] = new QCPErrorBars(XAxis(rect), YAxis(rect));
    errors[v]->setDataPlottable(recalled[v]);
    errors[v]->setPen(QPen(Colour(palette::Black), 1.5));
  }
  errors[Desirable]->setName(QStringLiteral("95% CI of the mean"));
  errors[Desirable]->addToLegend(legend);
  double top = 1;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const RecallBar& cell = cells[i];
    const double at = static_cast<double>(i) + 1;
    QString name = CellName(cell);
    if (layout.Narrow())
      name =
          QStringLiteral("%1\n%2")
              .arg(cell.group == GroupA ? 'A' : 'B')
              .arg(cell.valence == Desirable ? QStringLiteral("des.") : QStringLiteral("undes."));
    ticker->addTick(at, name);
    presented->addData(at - 0.2, cell.presented);
    top = std::max(top, static_cast<double>(cell.presented));
    if (!cell.recalled) continue;
    recalled[cell.valence]->addData(at + 0.2, cell.recalled->mean);
    top = std::max(top, cell.recalled->mean);
    const Interval interval =
        cell.recalled->interval.value_or(Interval{cell.recalled->mean, cell.recalled->mean});
    errors[cell.valence]->addData(cell.recalled->mean - interval.low,
                                  interval.high - cell.recalled->mean);
    top = std::max(top, interval.high);
  }
  XAxis(rect)->setTicker(ticker);
  XAxis(rect)->setRange(0.4, 4.6);
  YAxis(rect)->setRange(0, top * 1.1);
}

QSharedPointer<QCPAxisTickerText> ValueTicker(const Sweep& sweep, std::size_t labels);

// A measure's line of means with its band: the band's two edges, then the line over them.
struct BandedLine {
  QCPGraph* low;
  QCPGraph* high;
  QCPGraph* mean;
};
BandedLine AddBandedLine(QCPAxisRect* rect, const QColor& colour, int bandAlpha) {
  auto* low = new QCPGraph(XAxis(rect), YAxis(rect));
  auto* high = new QCPGraph(XAxis(rect), YAxis(rect));
  low->setPen(Qt::NoPen);
  high->setPen(Qt::NoPen);
  high->setBrush(Translucent(colour, bandAlpha));
  high->setChannelFillGraph(low);
  auto* mean = new QCPGraph(XAxis(rect), YAxis(rect));
  mean->setPen(QPen(colour, 2));
  mean->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
  return {low, high, mean};
}

// The axis over a swept parameter's values, with a margin.
void SpanValues(QCPAxis* axis, const Sweep& sweep) {
  const auto [least, most] = std::ranges::minmax(sweep.values);
  const double margin = least < most ? (most - least) * 0.05 : 0.5;
  axis->setRange(least - margin, most + margin);
}

// A measure against the swept parameter, with its 95 % band, and what it is measured against:
// 0, or the share presented.
void DrawSweepLine(QCPAxisRect* rect, SweepMeasure measure, const ChartSubject& s,
                   const Layout& layout) {
  const Sweep& sweep = s.sweeps.front();
  XAxis(rect)->setLabel(Text(DimensionName(sweep)));
  YAxis(rect)->setLabel(Text(MeasureName(measure)));
  QCPLegend* legend = Legend(rect, layout);
  const auto [low, high, mean] = AddBandedLine(rect, LineColour, 60);
  high->setName(QStringLiteral("95% CI"));
  high->addToLegend(legend);
  mean->setName(QStringLiteral("mean"));
  mean->addToLegend(legend);
  const QPen reference(Colour(palette::Gray), 1.5, Qt::DashLine);
  QCPGraph* presented = nullptr;
  if (measure == SweepMeasure::UndesirableToB || measure == SweepMeasure::MeanPhi) {
    presented = new QCPGraph(XAxis(rect), YAxis(rect));
    presented->setPen(reference);
    presented->setName(QStringLiteral("presented"));
    presented->addToLegend(legend);
    for (std::size_t p = 0; p < s.points.size(); ++p) {
      const double x = AxisPlace(sweep, s.points[p]);
      if (measure == SweepMeasure::MeanPhi)
        presented->addData(x, Phi(PresentedTable(s.points[p])));
      else if (const auto share = PresentedUndesirableToB(s.points[p]))
        presented->addData(x, *share);
    }
  }
  if (measure != SweepMeasure::UndesirableToB) HorizontalLine(rect, 0, reference);
  const std::vector<SweepPoint> line = SweepLineOf(measure, sweep, s.points, s.stats);
  const bool anyFree = std::ranges::any_of(line, [](const SweepPoint& p) { return !p.saturated; });
  // The axis spans 0, the references and the points not held by the clamp (all of them when
  // every one is), so that a point at the clamp does not flatten the others; it is marked.
  double lowest = 0, highest = 0;
  if (presented)
    for (auto it = presented->data()->constBegin(); it != presented->data()->constEnd(); ++it) {
      lowest = std::min(lowest, it->value);
      highest = std::max(highest, it->value);
    }
  std::vector<const SweepPoint*> clamped;
  for (const SweepPoint& point : line) {
    mean->addData(point.x, point.y.mean);
    if (point.y.interval) {
      low->addData(point.x, point.y.interval->low);
      high->addData(point.x, point.y.interval->high);
    }
    if (point.saturated && anyFree) {
      clamped.push_back(&point);
      continue;
    }
    const Interval spread = point.y.interval.value_or(Interval{point.y.mean, point.y.mean});
    lowest = std::min({lowest, point.y.mean, spread.low});
    highest = std::max({highest, point.y.mean, spread.high});
  }
  if (sweep.parameter->kind == ValueKind::Account) {  // the accounts' names at their places
    XAxis(rect)->setTicker(ValueTicker(sweep, sweep.values.size()));
    XAxis(rect)->setRange(-0.5, static_cast<double>(sweep.values.size()) - 0.5);
  } else {
    SpanValues(XAxis(rect), sweep);
  }
  const double room = highest > lowest ? highest - lowest : 1;
  YAxis(rect)->setRange(lowest - room * 0.05, highest + room * (clamped.empty() ? 0.08 : 0.2));
  for (const SweepPoint* point : clamped) {
    auto* mark = new QCPItemText(rect->parentPlot());
    mark->setClipAxisRect(rect);
    mark->position->setAxes(XAxis(rect), YAxis(rect));
    mark->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    mark->position->setAxisRect(rect);
    mark->position->setCoords(point->x, point->y.mean > 0 ? 0.02 : 0.98);
    mark->setPositionAlignment(Qt::AlignHCenter |
                               (point->y.mean > 0 ? Qt::AlignTop : Qt::AlignBottom));
    mark->setText(QStringLiteral("clamp\n%1").arg(point->y.mean, 0, 'f', 2));
    mark->setColor(LineColour);
  }
}

// The dimension of the account among two, or nothing.
std::optional<std::size_t> AccountDimensionOf(const std::vector<Sweep>& sweeps) {
  for (std::size_t d = 0; d < sweeps.size(); ++d)
    if (sweeps[d].parameter->kind == ValueKind::Account) return d;
  return std::nullopt;
}

// A sweep of the account and one other dimension: the measure against the other dimension, one
// line with its 95 % band per account, named in the legend, and 0 where the sign means something.
void DrawAccountLines(QCPAxisRect* rect, SweepMeasure measure, const ChartSubject& s,
                      std::size_t accountDimension, const Layout& layout) {
  const Sweep& accounts = s.sweeps[accountDimension];
  const Sweep& along = s.sweeps[1 - accountDimension];
  XAxis(rect)->setLabel(Text(DimensionName(along)));
  YAxis(rect)->setLabel(Text(MeasureName(measure)));
  QCPLegend* legend = Legend(rect, layout);
  const std::size_t rows = s.sweeps[1].values.size();
  double lowest = 0, highest = 0;
  for (std::size_t i = 0; i < accounts.values.size(); ++i) {
    std::vector<ModelParameters> points;
    std::vector<BatchStatistics> stats;
    for (std::size_t p = 0; p < s.stats.size() && p < s.points.size(); ++p)
      if ((accountDimension == 0 ? p / rows : p % rows) == i) {
        points.push_back(s.points[p]);
        stats.push_back(s.stats[p]);
      }
    const auto [low, high, mean] =
        AddBandedLine(rect, Colour(palette::Series[i % palette::Series.size()]), 50);
    mean->setName(Text(DimensionValue(accounts, i)));
    mean->addToLegend(legend);
    for (const SweepPoint& point : SweepLineOf(measure, along, points, stats)) {
      mean->addData(point.x, point.y.mean);
      const Interval spread = point.y.interval.value_or(Interval{point.y.mean, point.y.mean});
      low->addData(point.x, spread.low);
      high->addData(point.x, spread.high);
      lowest = std::min({lowest, point.y.mean, spread.low});
      highest = std::max({highest, point.y.mean, spread.high});
    }
  }
  if (SignedMeasure(measure))
    HorizontalLine(rect, 0, QPen(Colour(palette::Gray), 1.5, Qt::DashLine));
  SpanValues(XAxis(rect), along);
  const double room = highest > lowest ? highest - lowest : 1;
  YAxis(rect)->setRange(lowest - room * 0.05, highest + room * 0.08);
}

// Tick labels at the cells of a swept parameter's values, thinned out to at most `labels`.
QSharedPointer<QCPAxisTickerText> ValueTicker(const Sweep& sweep, std::size_t labels) {
  auto ticker = QSharedPointer<QCPAxisTickerText>::create();
  const std::size_t step = (sweep.values.size() + labels - 1) / labels;
  for (std::size_t i = 0; i < sweep.values.size(); i += step)
    ticker->addTick(static_cast<double>(i), Text(DimensionValue(sweep, i)));
  return ticker;
}

// Viridis, which reads in the same order in grey and to every kind of colour vision.
QCPColorGradient MapGradient() {
  QCPColorGradient gradient;
  gradient.clearColorStops();
  gradient.setColorStopAt(0.0, QColor(68, 1, 84));
  gradient.setColorStopAt(0.25, QColor(59, 82, 139));
  gradient.setColorStopAt(0.5, QColor(33, 145, 140));
  gradient.setColorStopAt(0.75, QColor(94, 201, 98));
  gradient.setColorStopAt(1.0, QColor(253, 231, 37));
  return gradient;
}

// Cells of a grid at the whole numbers 0 .. n - 1 of an axis. A map needs two cells in each
// direction to know their width, so a single column or row is drawn as two halves of one cell.
int CellCount(std::size_t n) {
  return std::max(2, static_cast<int>(n));
}
QCPRange CellCentres(std::size_t n) {
  return n > 1 ? QCPRange(0, static_cast<double>(n) - 1) : QCPRange(-0.25, 0.25);
}

// Blue below 0, white at 0, red above: for signed measures, whose scale is centred on 0.
QCPColorGradient DivergingGradient() {
  QCPColorGradient gradient;
  gradient.clearColorStops();
  gradient.setColorStopAt(0.0, QColor(33, 102, 172));
  gradient.setColorStopAt(0.25, QColor(103, 169, 207));
  gradient.setColorStopAt(0.5, QColor(247, 247, 247));
  gradient.setColorStopAt(0.75, QColor(239, 138, 98));
  gradient.setColorStopAt(1.0, QColor(178, 24, 43));
  return gradient;
}

// Hatches a cell whose value is the clamp's, not the model's.
void HatchCell(QCPAxisRect* rect, double column, double row) {
  auto* hatch = new QCPItemRect(rect->parentPlot());
  hatch->setClipAxisRect(rect);
  for (QCPItemPosition* corner : {hatch->topLeft, hatch->bottomRight})
    corner->setAxes(XAxis(rect), YAxis(rect));
  hatch->topLeft->setCoords(column - 0.5, row + 0.5);
  hatch->bottomRight->setCoords(column + 0.5, row - 0.5);
  hatch->setPen(Qt::NoPen);
  hatch->setBrush(QBrush(QColor(0, 0, 0, 110), Qt::BDiagPattern));
}

// Marks a cell beyond the scale with ">=" or "<=": its colour is the end colour of the scale,
// which it passes.
void MarkBeyondScale(QCPAxisRect* rect, double column, double row, int beyond, bool darkEnd) {
  auto* mark = new QCPItemText(rect->parentPlot());
  mark->setClipAxisRect(rect);
  mark->position->setAxes(XAxis(rect), YAxis(rect));
  mark->position->setCoords(column, row);
  mark->setText(beyond > 0 ? QStringLiteral("\u2265") : QStringLiteral("\u2264"));
  QFont font;
  font.setPointSizeF(10);
  font.setBold(true);
  mark->setFont(font);
  mark->setColor(darkEnd ? Qt::white : Qt::black);
}

void DrawColourMap(QCPLayoutGrid* grid, int index, SweepMeasure measure, const ChartSubject& s,
                   QCPMarginGroup* margins, const Layout& layout) {
  QCPAxisRect* rect = Panel(grid, index, MeasureTitle(measure), layout, 2);
  const ColourMap map = ColourMapOf(measure, s.sweeps, s.points, s.stats);
  for (auto [axis, sweep, n] : {std::tuple{XAxis(rect), &s.sweeps[0], map.columns},
                                std::tuple{YAxis(rect), &s.sweeps[1], map.rows}}) {
    axis->setLabel(Text(DimensionName(*sweep)));
    axis->setTicker(ValueTicker(*sweep, axis == XAxis(rect) ? layout.Labels() : 12));
    axis->setRange(-0.5, static_cast<double>(n) - 0.5);
    axis->grid()->setVisible(false);
  }
  const ColourScale limits = ColourScaleOf(measure, map);
  auto* colours = new QCPColorMap(XAxis(rect), YAxis(rect));
  colours->setInterpolate(false);
  QCPColorMapData* data = colours->data();
  const int columns = CellCount(map.columns), rows = CellCount(map.rows);
  data->setSize(columns, rows);
  data->setRange(CellCentres(map.columns), CellCentres(map.rows));
  bool marked = false, hatched = false;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      const std::size_t point = std::min<std::size_t>(c, map.columns - 1) * map.rows +
                                std::min<std::size_t>(r, map.rows - 1);
      const std::optional<double> cell = map.cells[point];
      data->setCell(c, r, cell.value_or(0));
      if (!cell) data->setAlpha(c, r, 0);
    }
  for (std::size_t point = 0; point < map.cells.size(); ++point) {
    if (!map.cells[point]) continue;
    if (map.saturated[point]) {
      HatchCell(rect, static_cast<double>(point / map.rows), static_cast<double>(point % map.rows));
      hatched = true;
    }
    if (const int beyond = BeyondScale(limits, *map.cells[point])) {
      MarkBeyondScale(rect, static_cast<double>(point / map.rows),
                      static_cast<double>(point % map.rows), beyond,
                      limits.diverging || beyond < 0);
      marked = true;
    }
  }
  auto* scale = new QCPColorScale(grid->parentPlot());
  const int row = 3 * (index / layout.columns) + 1, column = 2 * (index % layout.columns) + 1;
  grid->addElement(row, column, scale);
  grid->setColumnStretchFactor(column, 0.01);
  scale->setBarWidth(layout.Narrow() ? 10 : 14);
  scale->axis()->setTickLabelFont(SmallFont(layout));
  scale->axis()->setLabelFont(SmallFont(layout));
  scale->axis()->ticker()->setTickCount(5);
  scale->axis()->setLabel(Text(MeasureName(measure)));
  QStringList notes;
  if (hatched) notes << QStringLiteral("hatched: most runs at the clamp");
  if (marked) notes << QStringLiteral("\u2265 \u2264: beyond the colour scale");
  if (!notes.isEmpty()) {
    auto* note =
        new QCPTextElement(grid->parentPlot(), notes.join(QStringLiteral("; ")), SmallFont(layout));
    grid->addElement(row + 1, column - 1, note);
    grid->setRowStretchFactor(row + 1, 0.001);
  }
  colours->setColorScale(scale);
  colours->setGradient(limits.diverging ? DivergingGradient() : MapGradient());
  colours->setDataRange(QCPRange(limits.low, limits.high));
  rect->setMarginGroup(QCP::msTop | QCP::msBottom, margins);
  scale->setMarginGroup(QCP::msTop | QCP::msBottom, margins);
}

std::size_t PanelCount(const ChartSubject& s, std::size_t maps) {
  return std::max<std::size_t>(s.sweeps.empty() ? 2 : maps, 1);
}

}  // namespace

void DrawCharts(QCustomPlot& plot, const ChartSubject& s, std::span<const SweepMeasure> maps) {
  if (s.sweeps.size() > 2) {  // the slice at the first value of every further dimension
    const Result<ChartSlice> slice = SliceOf(s.sweeps, s.points, s.stats);
    if (slice) DrawCharts(plot, {slice->sweeps, slice->points, slice->stats, s.caption}, maps);
    return;
  }
  const int panels = static_cast<int>(PanelCount(s, maps.size()));
  int columns = std::clamp(plot.width() / LeastPanelWidth, 1, panels);
  const int rows = (panels + columns - 1) / columns;
  if (plot.height() / rows < LeastPanelHeight) columns = panels;  // flat rows read worse
  const Layout layout{columns, plot.width() / columns};
  QCPLayoutGrid* grid = Clear(plot, s.caption, layout);
  if (s.sweeps.empty()) {
    static const BatchStatistics none;
    const BatchStatistics& stats = s.stats.empty() ? none : s.stats.front();
    DrawZDistribution(Panel(grid, 0, QStringLiteral("Evaluation: distribution of z_A"), layout),
                      ZDistributionOf(stats), layout);
    DrawRecall(Panel(grid, 1, QStringLiteral("Cued recall"), layout),
               RecallBarsOf(stats, s.points.front()), layout);
  } else if (s.sweeps.size() == 1) {
    int column = 0;
    for (SweepMeasure measure : maps)
      DrawSweepLine(Panel(grid, column++, MeasureTitle(measure), layout), measure, s, layout);
  } else if (const auto account = AccountDimensionOf(s.sweeps)) {
    int column = 0;
    for (SweepMeasure measure : maps)
      DrawAccountLines(Panel(grid, column++, MeasureTitle(measure), layout), measure, s, *account,
                       layout);
  } else {
    auto* margins = new QCPMarginGroup(&plot);
    int index = 0;
    for (SweepMeasure measure : maps) DrawColourMap(grid, index++, measure, s, margins, layout);
  }
}

QSize ChartPictureSize(const ChartSubject& s, std::size_t maps) {
  return {PanelWidth * static_cast<int>(PanelCount(s, maps)), PanelHeight};
}

}  // namespace quillane
