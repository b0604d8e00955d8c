/*
 * Draws worked-out calibration data into a plot: one rank histogram panel per parameter, then a
 * single coverage panel shared by them all, then the caption. The drawing helpers set the ranges
 * and labels of their own panel's axes. Items, bars and graphs made with new belong to the plot,
 * which deletes them.
 */
#include "charts/calibration_charts.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>

#include "charts/chart_panels.h"
#include "charts/palette.h"

namespace quillane {
namespace {

using panels::Colour;
using panels::Text;

// The coverage chart's parameters, in turn.
constexpr std::array<palette::Rgb, 4> Series = {palette::Navy, palette::Red, palette::Green,
                                                palette::Gray};
// The coverage chart's nominal axis: from below the lowest level to a little beyond 1.
constexpr double LeastLevel = 0.4, MostLevel = 1.02;

// Both ends are tied to this panel's own axes, so the coordinates are read on its scales and not
// on those of another panel.
QCPItemLine* Line(QCPAxisRect* rect, double x0, double y0, double x1, double y1, const QPen& pen) {
  auto* line = new QCPItemLine(rect->parentPlot());
  line->setClipAxisRect(rect);
  line->setClipToAxisRect(true);
  for (QCPItemPosition* end : {line->start, line->end})
    end->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  line->start->setCoords(x0, y0);
  line->end->setCoords(x1, y1);
  line->setPen(pen);
  return line;
}

void DrawRanks(QCPAxisRect* rect, const RankHistogramData& h) {
  QCPAxis* x = rect->axis(QCPAxis::atBottom);
  QCPAxis* y = rect->axis(QCPAxis::atLeft);
  auto* band = new QCPItemRect(rect->parentPlot());
  band->setClipAxisRect(rect);
  for (QCPItemPosition* corner : {band->topLeft, band->bottomRight}) corner->setAxes(x, y);
  band->topLeft->setCoords(0, h.bandHigh);
  band->bottomRight->setCoords(1, h.bandLow);
  band->setPen(Qt::NoPen);
  band->setBrush(QColor(128, 128, 128, 60));
  const double width = 1.0 / fit::RankBins;
  QVector<double> centres, counts;
  for (int b = 0; b < fit::RankBins; ++b) {
    // Bars are centred on their key, hence the half bin: bin b covers b * width to (b + 1) *
    // width.
    centres.push_back((b + 0.5) * width);
    counts.push_back(h.counts[static_cast<std::size_t>(b)]);
  }
  auto* bars = new QCPBars(x, y);
  bars->setWidth(width * 0.9);
  bars->setData(centres, counts);
  bars->setBrush(Colour(palette::Navy).lighter(170));
  bars->setPen(QPen(Colour(palette::Navy)));
  Line(rect, 0, h.expected, 1, h.expected, QPen(Colour(palette::Gray), 1.5, Qt::DashLine));
  // Leaves 15 % of headroom over the taller of the highest bar and the band: counts up to 12 with
  // bandHigh 10 give 13.8.
  const double top = std::max<double>(*std::ranges::max_element(h.counts), h.bandHigh) * 1.15;
  x->setRange(0, 1);
  x->setLabel(QStringLiteral("rank of the truth in its posterior"));
  // With no fits the counts and the band are all zero; the floor of 1 keeps the axis from having
  // an empty range.
  y->setRange(0, std::max(top, 1.0));
  y->setLabel(QStringLiteral("fits (gray: 95% band if uniform)"));
}

void DrawCoverage(QCPAxisRect* rect, const std::vector<CoverageData>& coverage) {
  QCPAxis* x = rect->axis(QCPAxis::atBottom);
  QCPAxis* y = rect->axis(QCPAxis::atLeft);
  // Level and observed share use the same scale, so a fit that covers exactly as often as it
  // claims lies on this diagonal.
  Line(rect, LeastLevel, LeastLevel, MostLevel, MostLevel,
       QPen(Colour(palette::Gray), 1.5, Qt::DashLine));
  // Must come before the graphs are made, since plottables join the plot's default legend on
  // construction. The dots are added by hand to this panel's legend instead, and the error bars
  // stay out of it.
  rect->parentPlot()->setAutoAddPlottableToLegend(false);
  auto* legend = new QCPLegend;
  // The legend has to be in the layout first: setLayer by name and addToLegend both need it to
  // belong to this plot.
  rect->insetLayout()->addElement(legend, Qt::AlignBottom | Qt::AlignRight);
  legend->setLayer(QStringLiteral("legend"));
  double least = LeastLevel - 0.1;
  // The parameters side by side at each level, so that their intervals stay apart.
  const double spread = 0.012;
  // Centres the group on its level: three parameters are shifted by -0.012, 0 and 0.012, a single
  // one not at all.
  const double first = -spread * static_cast<double>(coverage.size() - 1) / 2;
  for (std::size_t d = 0; d < coverage.size(); ++d) {
    const CoverageData& c = coverage[d];
    QVector<double> at, observed, below, above;
    for (std::size_t l = 0; l < fit::CoverageLevels.size(); ++l) {
      at.push_back(fit::CoverageLevels[l] + first + spread * static_cast<double>(d));
      observed.push_back(c.observed[l]);
      // Error bars take distances from the dot, not end points: observed 0.9 with interval 0.8 to
      // 0.95 gives 0.1 below and 0.05 above.
      below.push_back(c.observed[l] - c.low[l]);
      above.push_back(c.high[l] - c.observed[l]);
    }
    // Colours repeat from the fifth parameter on.
    const QColor colour = Colour(Series[d % Series.size()]);
    auto* dots = new QCPGraph(x, y);
    // The last argument says the keys are already sorted, so fit::CoverageLevels must be in
    // ascending order.
    dots->setData(at, observed, true);
    dots->setLineStyle(QCPGraph::lsNone);
    dots->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, 8));
    dots->setName(Text(c.parameter));
    dots->addToLegend(legend);
    auto* intervals = new QCPErrorBars(x, y);
    intervals->setDataPlottable(dots);
    intervals->setData(below, above);
    intervals->setPen(QPen(colour, 1.5));
    // Lowers the axis when an interval reaches far down, so that its end stays visible: a low of
    // 0.2 moves the start from 0.3 to 0.15.
    least = std::min(least, *std::ranges::min_element(c.low) - 0.05);
  }
  auto ticks = QSharedPointer<QCPAxisTickerText>::create();
  for (double level : fit::CoverageLevels)
    ticks->addTick(level, QString::number(100 * level) + QLatin1Char('%'));
  x->setTicker(ticks);
  x->setRange(LeastLevel, MostLevel);
  x->setLabel(QStringLiteral("level of the central interval"));
  y->setRange(least, MostLevel);
  y->setLabel(QStringLiteral("share of fits covered (dashed: the level)"));
}

}  // namespace

QSize DrawCalibrationCharts(QCustomPlot& plot, const CalibrationChartData& data) {
  QCPLayoutGrid* grid = panels::Grid(plot);
  int index = 0;
  for (const RankHistogramData& h : data.histograms)
    DrawRanks(panels::Panel(grid, index++, QStringLiteral("ranks of ") + Text(h.parameter)), h);
  DrawCoverage(panels::Panel(grid, index, QStringLiteral("coverage")), data.coverage);
  panels::Caption(plot, data.caption);
  return CalibrationChartPictureSize(data);
}

QSize CalibrationChartPictureSize(const CalibrationChartData& data) {
  // The extra panel is the coverage chart; this count must match the panels DrawCalibrationCharts
  // lays out.
  return panels::PictureSize(static_cast<int>(data.histograms.size()) + 1);
}

}  // namespace quillane
