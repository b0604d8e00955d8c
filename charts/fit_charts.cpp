/*
 * Draws the posterior of a fit as panels in a QCustomPlot and writes the caption beneath them.
 * DrawFitCharts takes the grid first, then fills its slots in order: one marginal per free
 * parameter, the joint cloud for two, the predictive check if the result has one. The marginals
 * and the cloud read one flat array of posterior values, laid out particle by particle. Items,
 * bars and graphs are made with plain new because the plot they are attached to owns and deletes
 * them.
 */
#include "charts/fit_charts.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "charts/chart_caption.h"
#include "charts/chart_panels.h"
#include "charts/palette.h"
#include "model/parameter_table.h"
#include "report/summary_text.h"

namespace quillane {
namespace {

using panels::Colour;
using panels::Panel;
using panels::Text;

// At most this many ticks on the axis of a whole-number parameter.
constexpr int MostWholeTicks = 8;
// Bars of a continuous parameter's marginal over its prior's range.
constexpr int ContinuousBins = 30;

// The axis of a whole-number parameter ticks only values it takes (every one, or every few
// where there are many), never between them.
void WholeTicks(QCPAxis* axis, const fit::FreeParameter& free) {
  // The stride is rounded up, so the tick limit holds: 8 values give (8 + 7) / 8 = 1 and a tick at
  // each, while 20 give 27 / 8 = 3 and ticks at indices 0, 3 ... 18, seven in all. The last value
  // has no tick when the stride steps over it.
  const long values = std::lround(free.Values());
  const long stride = (values + MostWholeTicks - 1) / MostWholeTicks;
  auto ticks = QSharedPointer<QCPAxisTickerText>::create();
  for (long i = 0; i < values; i += stride) {
    const double v = free.low + static_cast<double>(i) * free.Step();
    ticks->addTick(v, Text(FormatParameterValue(*free.parameter, v)));
  }
  axis->setTicker(ticks);
}

// "desirable to A" as "desirable" over "to A", so that the labels of the predictive check stay
// apart in a narrow chart.
QString TwoLines(std::string_view name) {
  QString text = Text(name);
  // Only the first space becomes a line break; a name without one stays on a single line.
  if (const qsizetype space = text.indexOf(QLatin1Char(' ')); space >= 0)
    text[space] = QLatin1Char('\n');
  return text;
}

// Counts the panels by the same conditions under which DrawFitCharts adds them, so change both
// together or the picture size no longer fits. Two free parameters with checks give 2 + 1 + 1 = 4
// panels; three without checks give 3.
int Panels(const fit::FitRequest& request, const fit::FitResult& result) {
  const int dims = static_cast<int>(request.free.size());
  return dims + (dims == 2 ? 1 : 0) + (result.checks.empty() ? 0 : 1);
}

void VerticalLine(QCPAxisRect* rect, double x, double top) {
  auto* line = new QCPItemLine(rect->parentPlot());
  line->setClipAxisRect(rect);
  line->setClipToAxisRect(true);
  // A new item measures its positions on the plot's default axes, so both ends are moved to this
  // panel's axes; otherwise the coordinates would be read on another scale.
  for (QCPItemPosition* end : {line->start, line->end})
    end->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  line->start->setCoords(x, 0);
  line->end->setCoords(x, top);
  line->setPen(QPen(Colour(palette::Red), 1.5, Qt::DashLine));
}

// Builds a weighted histogram of parameter `d`: each particle adds its weight, not 1, to the bar
// its value falls in. A whole-number parameter has one bar per value, centred on it; a continuous
// one has equal bins from low to high, centred half a width in. From 0 to 1 the 30 bins are 1/30
// wide and the first centre is 1/60.
void DrawMarginal(QCPAxisRect* rect, const fit::FreeParameter& free, std::size_t d,
                  const fit::FitResult& result, std::size_t dims) {
  const bool whole = free.Whole();
  const int bins = whole ? static_cast<int>(std::lround(free.Values())) : ContinuousBins;
  const double width = whole ? free.Step() : (free.high - free.low) / bins;
  QVector<double> centres(bins), heights(bins, 0.0);
  for (int b = 0; b < bins; ++b)
    centres[b] = whole ? free.low + b * width : free.low + (b + 0.5) * width;
  const fit::Population& p = result.posterior;
  for (std::size_t i = 0; i < p.weights.size(); ++i) {
    // Particle i's values take `dims` places in a row, so its value of parameter d is at i * dims
    // + d.
    const double v = p.values[i * dims + d];
    // Whole values are rounded because division can fall just short: 0.3 / 0.1 is slightly under 3
    // in doubles and would truncate to bar 2. In the continuous case a value equal to high gives
    // index `bins`, which min brings back into the last bin.
    const int b = whole ? static_cast<int>(std::lround((v - free.low) / width))
                        : std::min(bins - 1, static_cast<int>((v - free.low) / width));
    heights[std::clamp(b, 0, bins - 1)] += p.weights[i];
  }
  auto* bars = new QCPBars(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  bars->setWidth(width * 0.9);
  bars->setData(centres, heights);
  bars->setBrush(Colour(palette::Navy).lighter(170));
  bars->setPen(QPen(Colour(palette::Navy)));
  // A tenth of headroom above the tallest bar. The interval lines are drawn to the same height, so
  // they span the whole panel.
  const double top = *std::max_element(heights.begin(), heights.end()) * 1.1;
  // Bars centred on the lowest and highest value reach half a step beyond them; without the pad
  // they would be cut. Values 1 to 9 in steps of 1 show as 0.5 to 9.5.
  const double pad = whole ? width / 2 : 0;
  rect->axis(QCPAxis::atBottom)->setRange(free.low - pad, free.high + pad);
  rect->axis(QCPAxis::atBottom)->setLabel(Text(free.parameter->name));
  if (whole) WholeTicks(rect->axis(QCPAxis::atBottom), free);
  rect->axis(QCPAxis::atLeft)->setRange(0, top);
  rect->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("posterior weight"));
  VerticalLine(rect, result.summaries[d].low, top);
  VerticalLine(rect, result.summaries[d].high, top);
}

// Needs exactly two free parameters, as the stride through the values is fixed at 2. The first is
// on the bottom axis and the second on the left.
void DrawJoint(QCPAxisRect* rect, const fit::FitRequest& request, const fit::FitResult& result) {
  auto* dots = new QCPGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  const fit::Population& p = result.posterior;
  QVector<double> x, y;
  for (std::size_t i = 0; i < p.weights.size(); ++i) {
    x.push_back(p.values[i * 2]);
    y.push_back(p.values[i * 2 + 1]);
  }
  // False says the points are not sorted by x, so the graph sorts them itself. Neighbours after
  // that sort have no other relation, hence no line between them.
  dots->setData(x, y, false);
  dots->setLineStyle(QCPGraph::lsNone);
  // The dots are mostly transparent (alpha 60 of 255), so places where many particles overlap look
  // darker. The weights themselves are not shown.
  dots->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(0, 0, 128, 60), 5));
  for (int a = 0; a < 2; ++a) {
    const fit::FreeParameter& f = request.free[static_cast<std::size_t>(a)];
    QCPAxis* axis = rect->axis(a == 0 ? QCPAxis::atBottom : QCPAxis::atLeft);
    const double pad = f.Whole() ? f.Step() / 2 : 0;
    axis->setRange(f.low - pad, f.high + pad);
    axis->setLabel(Text(f.parameter->name));
    if (f.Whole()) WholeTicks(axis, f);
  }
}

void DrawCheck(QCPAxisRect* rect, const fit::FitResult& result) {
  QCPAxis* x = rect->axis(QCPAxis::atBottom);
  QCPAxis* y = rect->axis(QCPAxis::atLeft);
  auto* ticks = new QCPAxisTickerText;
  QVector<double> at, observed;
  // Both limits start at 0, which keeps zero in view whatever the signs of the statistics.
  double low = 0, high = 0;
  for (std::size_t k = 0; k < result.checks.size(); ++k) {
    const fit::PredictiveCheck& c = result.checks[k];
    // Statistics stand at 1, 2, 3 ... on the bottom axis, so three of them get a range of 0.4 to
    // 3.6.
    const double pos = static_cast<double>(k + 1);
    ticks->addTick(pos, TwoLines(fit::StatisticName(c.kind)));
    auto* interval = new QCPItemLine(rect->parentPlot());
    interval->setClipAxisRect(rect);
    for (QCPItemPosition* end : {interval->start, interval->end}) end->setAxes(x, y);
    interval->start->setCoords(pos, c.low);
    interval->end->setCoords(pos, c.high);
    interval->setPen(QPen(Colour(palette::Gray), 6));
    at.push_back(pos);
    observed.push_back(c.observed);
    low = std::min({low, c.low, c.observed});
    high = std::max({high, c.high, c.observed});
  }
  // Made after the intervals, so the observed dots are painted over the grey bars.
  auto* dots = new QCPGraph(x, y);
  dots->setData(at, observed, true);
  dots->setLineStyle(QCPGraph::lsNone);
  dots->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, Colour(palette::Red), 9));
  x->setTicker(QSharedPointer<QCPAxisTicker>(ticks));
  x->setRange(0.4, static_cast<double>(result.checks.size()) + 0.6);
  y->setRange(low - 0.05, high + 0.05);
  y->setLabel(QStringLiteral("value (red: observed)"));
}

}  // namespace

std::string FitChartCaption(const fit::FitRequest& request, const fit::FitResult& result) {
  std::string caption = "Quillane fit of " + request.data.source + ": " +
                        std::to_string(request.data.participants) + " participants, seed " +
                        std::to_string(request.seed) + ", " + std::to_string(request.particles) +
                        " particles";
  if (const std::string changed = ChangedParametersText(request.design); !changed.empty())
    caption += "; " + changed;
  // This text brings its own leading separator, unlike the pieces around it.
  caption += FreeRangesText(request.free);
  if (!result.generations.empty())
    caption += "; " + std::to_string(result.generations.size()) + " generations, " +
               std::to_string(result.simulations) + " data sets simulated";
  return caption;
}

QSize DrawFitCharts(QCustomPlot& plot, const fit::FitRequest& request,
                    const fit::FitResult& result) {
  QCPLayoutGrid* grid = panels::Grid(plot);
  const std::size_t dims = request.free.size();
  int index = 0;
  for (std::size_t d = 0; d < dims; ++d)
    DrawMarginal(Panel(grid, index++,
                       QStringLiteral("posterior of ") + Text(request.free[d].parameter->name)),
                 request.free[d], d, result, dims);
  if (dims == 2)
    DrawJoint(Panel(grid, index++, QStringLiteral("joint posterior")), request, result);
  if (!result.checks.empty())
    DrawCheck(Panel(grid, index++, QStringLiteral("posterior predictive check")), result);
  const QSize size = FitChartPictureSize(request, result);
  panels::Caption(plot, FitChartCaption(request, result));
  return size;
}

QSize FitChartPictureSize(const fit::FitRequest& request, const fit::FitResult& result) {
  return panels::PictureSize(Panels(request, result));
}

}  // namespace quillane
