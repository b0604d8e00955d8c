/*
 * Shows how a batch of runs is distributed and where one run, and perhaps a class, lies in it.
 * ZChart and ShareChart only sort values into bins and fill a Histogram; Draw turns that into
 * bars, axis, ticks and the marker of the run. PerceiversCharts then lays further lines over the
 * second chart, for which it repeats Draw's arithmetic of bin widths and margins, so the two must
 * change together. PerceiversDetail puts the same data into words.
 */
#include "lecture/perceivers_view.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "lecture/canvas_layout.h"
#include "lecture/drawing_kit.h"

namespace quillane::lecture {
namespace {

// A histogram of `counts` in `box`, its bars in `color`, with the run on screen marked at bin
// position `marked` (in bins from the left edge, fractions allowed) and labels under the axis.
struct Histogram {
  QRectF box;
  QString title;
  QString shortTitle;  // where the title does not fit the box
  // At least one bin: Draw divides by their number and reads the largest.
  std::vector<int> counts;
  QColor color;
  double marked = 0;
  std::vector<std::pair<double, QString>> ticks{};  // bin position, label
};

void Draw(QPainter& p, const Histogram& h) {
  // Measured in the size and weight the title is drawn with below; another font there would make
  // the choice wrong.
  const bool fits = QFontMetricsF(Font(26, true)).horizontalAdvance(h.title) <= h.box.width();
  Text(p, QRectF(h.box.left(), h.box.top(), h.box.width(), 34), fits ? h.title : h.shortTitle, 26,
       true, Qt::AlignCenter);
  // The 40 below the axis hold ticks and labels, the 80 at the top the title and the words "this
  // run".
  const double base = h.box.bottom() - 40, top = h.box.top() + 80;
  const double width = h.box.width() / static_cast<double>(h.counts.size());
  // At least 1, so that a chart without any runs has flat bars instead of a division by zero.
  const int most = std::max(1, *std::ranges::max_element(h.counts));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(h.color);
  for (std::size_t i = 0; i < h.counts.size(); ++i) {
    const double height = (base - top) * h.counts[i] / most;
    // The negative height lets the bar grow upwards from the axis. One unit is left free on either
    // side, which parts neighbouring bars by two.
    p.drawRect(QRectF(h.box.left() + width * static_cast<double>(i) + 1, base, width - 2, -height));
  }
  p.setPen(QPen(Navy, 2));
  p.drawLine(QPointF(h.box.left(), base), QPointF(h.box.right(), base));
  for (const auto& [at, label] : h.ticks) {
    // A whole number is the left edge of a bin and a half its middle: 2 is where bin 2 begins, 2.5
    // its centre.
    const double x = h.box.left() + width * at;
    p.setPen(QPen(Navy, 2));
    p.drawLine(QPointF(x, base), QPointF(x, base + 6));
    Text(p, QRectF(x - 60, base + 6, 120, 32), label, MinText, false, Qt::AlignCenter);
  }
  const double x = h.box.left() + width * h.marked;
  p.setPen(QPen(Highlight, 5));
  // Drawn after the bars and begun above the tallest possible one, so the marker shows even where
  // the run lies in the fullest bin.
  p.drawLine(QPointF(x, top - 14), QPointF(x, base));
  // The words go to the side with more room, which keeps them off the edge of the box.
  const bool rightSide = x < h.box.center().x();
  const QRectF label(rightSide ? x + 8 : x - 208, top - 40, 200, 32);
  Text(p, label, QStringLiteral("this run"), MinText, true,
       (rightSide ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, Highlight);
}

Histogram ZChart(const RecordedRun& run, const Perceivers& many, QRectF box) {
  Histogram h{box, QStringLiteral("z of group A"), QStringLiteral("z of A"),
              std::vector<int>(ZBins, 0), ToQ(palette::Groups[GroupA])};
  // NaN is left out because ZBin would have to convert it to an int, which is undefined.
  for (double z : many.zA)
    if (!std::isnan(z)) ++h.counts[At(ZBin(z))];
  // Not rounded to a bin, so the line shows the place within it: z = 1.1 gives 3.6 / 0.25 = 14.4.
  // Values off the scale sit at its ends.
  h.marked = std::clamp((run.z[0] - ZLowest) / ZBinWidth, 0.0, double(ZBins));
  for (int z = -2; z <= 3; ++z) h.ticks.emplace_back((z - ZLowest) / ZBinWidth, QString::number(z));
  return h;
}

Histogram ShareChart(const RecordedRun& run, const Perceivers& many, QRectF box) {
  const int all = many.undesirable;
  // One bin for each possible number, 0 and `all` included, hence one more than `all`.
  Histogram h{box, QStringLiteral("undesirable behaviours given to B"),
              QStringLiteral("undesirable given to B"), std::vector<int>(At(all) + 1, 0),
              ToQ(palette::Valences[Undesirable])};
  for (int given : many.undesirableToB) ++h.counts[At(std::clamp(given, 0, all))];
  // The half puts the marker in the middle of its bar: 7 behaviours lie at position 7.5.
  h.marked = run.counts[GroupB][Undesirable] + 0.5;
  for (int given = 0; given <= all; given += 2)
    h.ticks.emplace_back(given + 0.5, QString::number(given));
  return h;
}

}  // namespace

int ZBin(double z) {
  // Clamped while still a double, so that a huge z is never converted to an int out of range. z =
  // 0 gives 2.5 / 0.25 = 10; z = -3 gives -2 and falls into bin 0; z = 3.5 gives 24 and falls into
  // bin 23.
  const double bin = std::floor((z - ZLowest) / ZBinWidth);
  return static_cast<int>(std::clamp(bin, 0.0, ZBins - 1.0));
}

void PerceiversCharts(QPainter& p, const CanvasLayout& l, const RecordedRun& run,
                      const Perceivers& many, const ObservedData* group) {
  // The 60 are the left margin, the gap between the charts and the right margin, 20 each.
  const double half = (l.work.width() - 60) / 2;
  const QRectF left(l.work.left() + 20, l.work.top() + 12, half, l.work.height() - 24);
  const QRectF right(left.right() + 20, left.top(), half, left.height());
  Draw(p, ZChart(run, many, left));
  const Histogram share = ShareChart(run, many, right);
  Draw(p, share);
  // What B did, for comparison: its own undesirable behaviours.
  const double width = right.width() / static_cast<double>(share.counts.size());
  // The same half bin as for the run's marker, so equal numbers give the same position.
  const double x = right.left() + width * (many.undesirableOfB + 0.5);
  p.setPen(QPen(Navy, 3, Qt::DashLine));
  p.drawLine(QPointF(x, right.top() + 40), QPointF(x, right.bottom() - 40));
  Text(p, QRectF(x - 208, right.top() + 110, 200, 30),
       QStringLiteral("B did %1").arg(many.undesirableOfB), MinText, true,
       Qt::AlignRight | Qt::AlignVCenter, Navy);
  // Null when no class took part; the charts are complete without it.
  if (!group) return;
  // The class's mean, where the model's perceivers lie.
  const double mean =
      right.left() + width * (ClassFiguresOf(*group, ModelParameters{}).undesirableToB + 0.5);
  // A mean need not be whole: 7.5 behaviours lie at position 8, on the border between the bars of
  // 7 and 8.
  p.setPen(QPen(Wrong, 5, Qt::DotLine));
  p.drawLine(QPointF(mean, right.top() + 150), QPointF(mean, right.bottom() - 40));
  // 178 is the gap of 8 and the label's width of 170; where they would pass the chart's edge, the
  // label moves to the left of the line.
  const bool rightSide = mean + 178 <= right.right();
  const QRectF label(rightSide ? mean + 8 : mean - 178, right.top() + 150, 170, 30);
  // Nearly opaque white under the words, which would otherwise be hard to read over the bars.
  p.fillRect(label, QColor(255, 255, 255, 220));
  Text(p, label, QStringLiteral("your class"), MinText, true,
       (rightSide ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, Wrong);
}

void PerceiversDetail(QPainter& p, const CanvasLayout& l, const RecordedRun& run,
                      const Perceivers& many, const ObservedData* group) {
  const double x = l.detail.left() + 20, y = l.detail.top() + 44, w = l.detail.width() - 40;
  // The sentence large where the panel is wide, else at the least size to leave room below.
  const QRectF sentence = Text(p, QRectF(x, y, w, 150), PerceiversSentence(many),
                               w >= 700 ? 26 : MinText, true, Qt::AlignLeft | Qt::AlignTop, Navy);
  // Normally at a fixed distance, but pushed down when the sentence above wraps onto more lines
  // than that leaves room for.
  const QRectF below(x, std::max(y + 136, sentence.bottom() + 8), w, 110);
  // The class takes the place of the line about the run, as there is room for one of them.
  if (group) {
    Text(p, below, ClassSentence(*group, many), MinText, false, Qt::AlignLeft | Qt::AlignTop,
         Wrong.darker(130));
    return;
  }
  Text(p, below,
       QStringLiteral("This run (seed %1): z of A %2, B given %3 of %4 undesirable behaviours.")
           .arg(run.seed)
           .arg(Number(run.z[0]))
           .arg(run.counts[GroupB][Undesirable])
           .arg(many.undesirable),
       MinText, false, Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace quillane::lecture
