#include "charts/chart_plots.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "charts/chart_slice.h"
#include "charts/palette.h"
#include "model/constants.h"
#include "model/parameter_table.h"

namespace quillane {
namespace {

// A panel's size in a picture file, a colour map's scale included.
constexpr int PanelWidth = 540;
constexpr int PanelHeight = 460;
// Tick labels of a colour map's axis at most, so that they stay apart.
constexpr std::size_t MaxValueLabels = 10;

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
      return QStringLiteral("Mean phi of group x valence");
  }
  return {};
}

QFont TitleFont() {
  QFont font;
  font.setPointSizeF(11);
  font.setBold(true);
  return font;
}

QCPAxis* XAxis(QCPAxisRect* rect) {
  return rect->axis(QCPAxis::atBottom);
}
QCPAxis* YAxis(QCPAxisRect* rect) {
  return rect->axis(QCPAxis::atLeft);
}

void Clear(QCustomPlot& plot) {
  plot.clearItems();
  plot.clearPlottables();
  plot.plotLayout()->clear();
  plot.setAutoAddPlottableToLegend(false);
}

// A chart: its title above its axes, in a column of the plot's layout.
QCPAxisRect* Panel(QCustomPlot& plot, int column, const QString& title) {
  auto* rect = new QCPAxisRect(&plot);
  plot.plotLayout()->addElement(0, column, new QCPTextElement(&plot, title, TitleFont()));
  plot.plotLayout()->addElement(1, column, rect);
  plot.plotLayout()->setRowStretchFactor(0, 0.001);
  return rect;
}

QCPLegend* Legend(QCPAxisRect* rect, Qt::Alignment where) {
  auto* legend = new QCPLegend;
  rect->insetLayout()->addElement(legend, where);
  legend->setLayer(QLatin1String("legend"));
  legend->setBrush(QColor(255, 255, 255, 220));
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
void DrawZDistribution(QCPAxisRect* rect, const ZDistribution& d) {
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
  YAxis(rect)->setRange(0, top > 0 ? top * 1.45 : 1);  // room for the legend above the bars

  QCPLegend* legend = Legend(rect, Qt::AlignTop | Qt::AlignRight);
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
void DrawRecall(QCPAxisRect* rect, const std::array<RecallBar, 4>& cells) {
  YAxis(rect)->setLabel(QStringLiteral("behaviours per run"));
  auto ticker = QSharedPointer<QCPAxisTickerText>::create();
  QCPLegend* legend = Legend(rect, Qt::AlignTop | Qt::AlignRight);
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
    ticker->addTick(at, CellName(cell));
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
  YAxis(rect)->setRange(0, top * 1.45);  // room for the legend above the bars
}

// A measure against the swept parameter, with its 95 % band, and what it is measured against:
// 0, or the share presented.
void DrawSweepLine(QCPAxisRect* rect, SweepMeasure measure, const ChartSubject& s) {
  const Sweep& sweep = s.sweeps.front();
  XAxis(rect)->setLabel(Text(DimensionName(sweep)));
  YAxis(rect)->setLabel(Text(MeasureName(measure)));
  QCPLegend* legend = Legend(rect, Qt::AlignTop | Qt::AlignRight);
  auto* low = new QCPGraph(XAxis(rect), YAxis(rect));
  auto* high = new QCPGraph(XAxis(rect), YAxis(rect));
  low->setPen(Qt::NoPen);
  high->setPen(Qt::NoPen);
  high->setBrush(Translucent(LineColour, 60));
  high->setChannelFillGraph(low);
  high->setName(QStringLiteral("95% CI"));
  high->addToLegend(legend);
  auto* mean = new QCPGraph(XAxis(rect), YAxis(rect));
  mean->setPen(QPen(LineColour, 2));
  mean->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
  mean->setName(QStringLiteral("mean"));
  mean->addToLegend(legend);
  const QPen reference(Colour(palette::Gray), 1.5, Qt::DashLine);
  if (measure == SweepMeasure::UndesirableToB) {
    auto* presented = new QCPGraph(XAxis(rect), YAxis(rect));
    presented->setPen(reference);
    presented->setName(QStringLiteral("presented"));
    presented->addToLegend(legend);
    for (std::size_t p = 0; p < s.points.size(); ++p)
      if (const auto share = PresentedUndesirableToB(s.points[p]))
        presented->addData(sweep.parameter->get(s.points[p]), *share);
  } else {
    HorizontalLine(rect, 0, reference);
  }
  for (const SweepPoint& point : SweepLineOf(measure, sweep, s.points, s.stats)) {
    mean->addData(point.x, point.y.mean);
    if (!point.y.interval) continue;
    low->addData(point.x, point.y.interval->low);
    high->addData(point.x, point.y.interval->high);
  }
  const auto [least, most] = std::ranges::minmax(sweep.values);
  const double margin = least < most ? (most - least) * 0.05 : 0.5;
  XAxis(rect)->setRange(least - margin, most + margin);
  YAxis(rect)->rescale();
  QCPRange range = YAxis(rect)->range();
  range.lower = std::min(range.lower, 0.0);
  range.upper = std::max(range.upper, 0.0);
  const double room = range.size() > 0 ? range.size() : 1;
  YAxis(rect)->setRange(range.lower - room * 0.05, range.upper + room * 0.35);
}

// Tick labels at the cells of a swept parameter's values, thinned out to at most MaxValueLabels.
QSharedPointer<QCPAxisTickerText> ValueTicker(const Sweep& sweep) {
  auto ticker = QSharedPointer<QCPAxisTickerText>::create();
  const std::size_t step = (sweep.values.size() + MaxValueLabels - 1) / MaxValueLabels;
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

void DrawColourMap(QCustomPlot& plot, int column, SweepMeasure measure, const ChartSubject& s,
                   QCPMarginGroup* margins) {
  QCPAxisRect* rect = Panel(plot, column, MeasureTitle(measure));
  const ColourMap map = ColourMapOf(measure, s.sweeps, s.points, s.stats);
  for (auto [axis, sweep, n] : {std::tuple{XAxis(rect), &s.sweeps[0], map.columns},
                                std::tuple{YAxis(rect), &s.sweeps[1], map.rows}}) {
    axis->setLabel(Text(DimensionName(*sweep)));
    axis->setTicker(ValueTicker(*sweep));
    axis->setRange(-0.5, static_cast<double>(n) - 0.5);
    axis->grid()->setVisible(false);
  }
  auto* colours = new QCPColorMap(XAxis(rect), YAxis(rect));
  colours->setInterpolate(false);
  QCPColorMapData* data = colours->data();
  const int columns = CellCount(map.columns), rows = CellCount(map.rows);
  data->setSize(columns, rows);
  data->setRange(CellCentres(map.columns), CellCentres(map.rows));
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      const std::size_t point = std::min<std::size_t>(c, map.columns - 1) * map.rows +
                                std::min<std::size_t>(r, map.rows - 1);
      const std::optional<double> cell = map.cells[point];
      data->setCell(c, r, cell.value_or(0));
      if (!cell) data->setAlpha(c, r, 0);
    }
  auto* scale = new QCPColorScale(&plot);
  plot.plotLayout()->addElement(1, column + 1, scale);
  plot.plotLayout()->setColumnStretchFactor(column + 1, 0.01);
  scale->axis()->setLabel(Text(MeasureName(measure)));
  colours->setColorScale(scale);
  colours->setGradient(MapGradient());
  auto [least, most] = map.range.value_or(std::array<double, 2>{0, 1});
  if (least == most) {
    least -= 0.5;
    most += 0.5;
  }
  colours->setDataRange(QCPRange(least, most));
  rect->setMarginGroup(QCP::msTop | QCP::msBottom, margins);
  scale->setMarginGroup(QCP::msTop | QCP::msBottom, margins);
}

}  // namespace

void DrawCharts(QCustomPlot& plot, const ChartSubject& s, std::span<const SweepMeasure> maps) {
  if (s.sweeps.size() > 2) {  // the slice at the first value of every further dimension
    const Result<ChartSlice> slice = SliceOf(s.sweeps, s.points, s.stats);
    if (slice) DrawCharts(plot, {slice->sweeps, slice->points, slice->stats}, maps);
    return;
  }
  Clear(plot);
  if (s.sweeps.empty()) {
    static const BatchStatistics none;
    const BatchStatistics& stats = s.stats.empty() ? none : s.stats.front();
    DrawZDistribution(Panel(plot, 0, QStringLiteral("Overall evaluation: distribution of z_A")),
                      ZDistributionOf(stats));
    DrawRecall(Panel(plot, 1, QStringLiteral("Cued recall: behaviours attributed")),
               RecallBarsOf(stats, s.points.front()));
  } else if (s.sweeps.size() == 1) {
    int column = 0;
    for (SweepMeasure measure : SweepMeasures)
      DrawSweepLine(Panel(plot, column++, MeasureTitle(measure)), measure, s);
  } else {
    auto* margins = new QCPMarginGroup(&plot);
    int column = 0;
    for (SweepMeasure measure : maps) {
      DrawColourMap(plot, column, measure, s, margins);
      column += 2;
    }
  }
}

QSize ChartPictureSize(const ChartSubject& s, std::size_t maps) {
  const std::size_t panels = s.sweeps.empty()       ? 2
                             : s.sweeps.size() == 1 ? SweepMeasures.size()
                                                    : maps;
  return {PanelWidth * static_cast<int>(std::max<std::size_t>(panels, 1)), PanelHeight};
}

}  // namespace quillane
