/*
 * Draws two bar charts that fill up as the lecture advances. The run is complete from the start;
 * the step decides how much of it appears, through EvaluatedGroups for the z values and
 * AttributedSoFar for the recall counts. Both charts draw bars as rectangles of negative height
 * from an axis, so a positive value rises.
 */
#include "lecture/result_charts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lecture/drawing_kit.h"

namespace quillane::lecture {
namespace {

// While the evaluation is on, the step's count is the number of groups done. The comparison after
// it relies on the phases being declared in the order they are shown.
int EvaluatedGroups(const Step& step) {
  if (step.phase == Phase::Evaluation) return step.shown;
  return step.phase > Phase::Evaluation ? 2 : 0;
}

}  // namespace

void EvaluationChart(QPainter& p, const QRectF& box, const RecordedRun& run, const Step& step) {
  Panel(p, box, QStringLiteral("Evaluation (z)"));
  // At 30 per unit a bar reaches the limit of 48 at a z of 1.6. Beyond that it stops growing, and
  // only the number printed beside it tells the true value.
  const double axis = box.top() + 120, perUnit = 30, limit = 48;
  // Two bars 140 apart in the middle of the panel.
  const double first = box.center().x() - 102;
  p.setPen(QPen(Navy, 2));
  p.drawLine(QPointF(box.left() + 15, axis), QPointF(box.right() - 15, axis));
  for (int g = 1; g <= 2; ++g) {
    const double left = first + 140 * (g - 1);
    const bool shown = g <= EvaluatedGroups(step);
    // z counts the groups from 0, the palette from 1. A group not yet evaluated gets 0, which puts
    // its name below the axis.
    const double z = shown ? run.z[At(g - 1)] : 0;
    // The name stands on the side of the axis the bar does not use.
    Text(p, QRectF(left - 30, z >= 0 ? axis + 4 : axis - 32, 120, 28),
         QStringLiteral("group %1").arg(QChar(u'A' + g - 1)), MinText, true, Qt::AlignCenter);
    if (!shown) continue;
    const double height = std::clamp(z * perUnit, -limit, limit);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(ToQ(palette::Groups[At(g)]));
    p.drawRect(QRectF(left, axis, 60, -height));
    // Just beyond the bar's end: a height of 30 puts the number's box 60 above the axis, one of
    // -30 puts it 32 below.
    const double labelY = height >= 0 ? axis - height - 30 : axis - height + 2;
    Text(p, QRectF(left - 30, labelY, 120, 28), Number(z), MinText, true, Qt::AlignCenter);
  }
}

// Attributions of the behaviours shown so far, by group and valence.
RecallCounts AttributedSoFar(const RecordedRun& run, const Step& step) {
  if (step.phase >= Phase::Results) return run.counts;
  RecallCounts counts{};
  if (step.phase != Phase::CuedRecall) return counts;
  // The row is the group recalled, right or wrong, and the column the behaviour's true valence, so
  // an error moves a behaviour between groups but never between valences.
  for (int k = 1; k <= step.shown; ++k)
    ++counts[At(run.recalledGroup[At(k)])][At(ValenceCode(run.category[At(k)]))];
  return counts;
}

void RecallChart(QPainter& p, const QRectF& box, const RecordedRun& run, const Step& step) {
  Panel(p, box, QStringLiteral("Cued recall"));
  const RecallCounts counts = AttributedSoFar(run, step);
  const double base = box.bottom() - 62, first = box.center().x() - 137;
  // Starts at 1 to keep the division below from failing. Attributed counts are included because
  // errors can give a group more than it was presented with; the scale then shrinks from 7 per
  // behaviour as far as needed.
  int most = 1;
  for (int g = 1; g <= 2; ++g)
    for (int v = 1; v <= 2; ++v)
      most = std::max({most, counts[At(g)][At(v)], PresentedCount(run.design, g, v)});
  // Room above the tallest bar for its number, under the title.
  const double perBehaviour = std::min(7.0, (base - box.top() - 68) / most);
  p.setPen(QPen(Navy, 2));
  p.drawLine(QPointF(box.left() + 10, base), QPointF(box.right() - 10, base));
  for (int g = 1; g <= 2; ++g) {
    Text(p, QRectF(first - 5 + 150 * (g - 1), box.bottom() - 32, 140, 28),
         QStringLiteral("group %1").arg(QChar(u'A' + g - 1)), MinText, true, Qt::AlignCenter);
    for (int v = 1; v <= 2; ++v) {
      // Pairs of bars 60 wide start at 0, 68, 150 and 218, so the two valences of a group stand
      // closer together than the groups.
      const double left = first + 150 * (g - 1) + 68 * (v - 1);
      const int presented = PresentedCount(run.design, g, v);
      const int attributed = counts[At(g)][At(v)];
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(ToQ(palette::Presented));
      p.drawRect(QRectF(left, base, 30, -perBehaviour * presented));
      p.setPen(QPen(Qt::black, 2));
      p.setBrush(ToQ(palette::Valences[At(v)]));
      // Skipped at 0, where the outline alone would leave a thick line on the axis.
      if (attributed > 0) p.drawRect(QRectF(left + 30, base, 30, -perBehaviour * attributed));
      Text(p, QRectF(left - 5, base - perBehaviour * presented - 28, 40, 26),
           QString::number(presented), MinText, false, Qt::AlignCenter);
      // From cued recall on even a 0 is printed, which then means none so far; before that the
      // number would suggest a result.
      if (step.phase >= Phase::CuedRecall)
        Text(p, QRectF(left + 25, base - perBehaviour * attributed - 28, 40, 26),
             QString::number(attributed), MinText, true, Qt::AlignCenter);
      Text(p, QRectF(left, base + 2, 60, 26),
           v == Desirable ? QStringLiteral("+") : QStringLiteral("−"), MinText, true,
           Qt::AlignCenter);
    }
  }
}

}  // namespace quillane::lecture
