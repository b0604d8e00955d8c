#include "lecture/detail_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lecture/canvas_layout.h"
#include "lecture/drawing_kit.h"
#include "lecture/result_charts.h"

namespace quillane::lecture {
namespace {

void ExposureDetail(QPainter& p, const RecordedRun& run, const Step& step) {
  std::array<std::array<int, 3>, 3> seen{};
  for (int k = 1; k <= step.shown; ++k)
    ++seen[At(GroupCode(run.category[At(k)]))][At(ValenceCode(run.category[At(k)]))];
  const double x = DetailBox.left() + 20, y = DetailBox.top() + 46;
  Text(p, QRectF(x, y, 700, 30),
       QStringLiteral("Seen so far: %1 of %2 behaviours").arg(step.shown).arg(run.Behaviours()),
       MinText, true);
  for (int g = 1; g <= 2; ++g)
    Text(p, QRectF(x, y + 34 * g, 700, 30),
         QStringLiteral("Group %1: %2 of %3 desirable, %4 of %5 undesirable")
             .arg(QChar(u'A' + g - 1))
             .arg(seen[At(g)][Desirable])
             .arg(PresentedCount(run.design, g, Desirable))
             .arg(seen[At(g)][Undesirable])
             .arg(PresentedCount(run.design, g, Undesirable)),
         MinText);
  Text(p, QRectF(x, y + 110, 700, 140),
       QStringLiteral("A is twice as large as B, but in both groups desirable behaviours "
                      "outnumber undesirable ones 9 to 4. B's undesirable behaviours are the "
                      "rarest kind of all."),
       MinText, false, Qt::AlignLeft | Qt::AlignTop);
}

void ForgettingDetail(QPainter& p, const RecordedRun& run) {
  int lost = 0;
  for (int k = 1; k <= run.Behaviours(); ++k) lost += run.LostFeatures(k);
  const double x = DetailBox.left() + 20, y = DetailBox.top() + 44;
  Text(p, QRectF(x, y, 700, 90),
       QStringLiteral("%1 of %2 stored features were lost (%3 per trace on average); "
                      "%4 traces lost more than %5 and are drawn pale.")
           .arg(lost)
           .arg(run.Behaviours() * run.design.FeatureCount())
           .arg(QString::number(static_cast<double>(lost) / run.Behaviours(), 'f', 1))
           .arg(run.fadedCount)
           .arg(run.design.fade),
       MinText, false, Qt::AlignLeft | Qt::AlignTop);
  Text(p, QRectF(x, y + 100, 700, 150),
       QStringLiteral("Under each trace: the features it lost, and its %1 features in a strip, "
                      "dark where kept. In the middle, one trace large: group part above, "
                      "behaviour part below; grey marks a lost feature.")
           .arg(run.design.FeatureCount()),
       MinText, false, Qt::AlignLeft | Qt::AlignTop);
}

void EvaluationDetail(QPainter& p, const RecordedRun& run, const Step& step) {
  const ModelParameters& d = run.design;
  const double x = DetailBox.left() + 20, squaresX = x + 110, pitch = 15;
  double y = DetailBox.top() + 40;
  for (int g = 1; g <= std::min(step.shown, 2); ++g) {
    const QChar name(u'A' + g - 1);
    Text(p, QRectF(x, y, 110, 26), QStringLiteral("Probe %1").arg(name), MinText, true);
    Squares(p, QPointF(squaresX, y + 6), run.groupProbe[At(g)], 1, d.FeatureCount(), 13, 2);
    y += 28;
    // The echo over the valence features as bars, above the desirable pattern it is compared
    // with, both under the probe's valence features.
    Text(p, QRectF(x, y, 110, 40), QStringLiteral("Echo"), MinText, true);
    const std::vector<double>& echo = run.evaluationEcho[At(g)];
    double top = 1e-9;
    for (double e : echo) top = std::max(top, std::abs(e));
    const double mid = y + 20, valenceX = squaresX + pitch * (d.ValenceFirst() - 1);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(valenceX - 4, mid), QPointF(valenceX + pitch * d.valence_features, mid));
    for (std::size_t j = 0; j < echo.size(); ++j) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(ToQ(palette::Groups[At(g)]));
      p.drawRect(QRectF(valenceX + pitch * static_cast<double>(j), mid, 13, -18 * echo[j] / top));
    }
    Squares(p, QPointF(valenceX, y + 42), run.desirablePattern, 1, d.valence_features, 13, 2);
    Text(p, QRectF(valenceX + pitch * d.valence_features + 8, y + 30, 320, 30),
         QStringLiteral("← desirable pattern"), MinText);
    y += 60;
    Text(p, QRectF(x, y, 720, 30),
         QStringLiteral("r = %1  →  %2")
             .arg(Number(run.evaluationR[At(g)]), ZResultLine(g, run.z[At(g - 1)])),
         MinText, true, Qt::AlignLeft | Qt::AlignVCenter, Navy);
    y += 34;
  }
}

void RecallTable(QPainter& p, const RecordedRun& run, const Step& step, double x, double y) {
  const RecallCounts counts = AttributedSoFar(run, step);
  const double width = 145;
  const std::array<double, 5> column = {x, x + 120, x + 120 + width, x + 120 + 2 * width,
                                        x + 120 + 3 * width};
  const QStringList heads = {QString(), QStringLiteral("+ presented"),
                             QStringLiteral("+ attributed"), QStringLiteral("− presented"),
                             QStringLiteral("− attributed")};
  for (int c = 1; c < 5; ++c)
    Text(p, QRectF(column[At(c)], y, width, 56), heads[c], MinText, true, Qt::AlignCenter);
  for (int g = 1; g <= 2; ++g) {
    const double row = y + 28 + 30 * g;
    Text(p, QRectF(x, row, 120, 28), QStringLiteral("group %1").arg(QChar(u'A' + g - 1)), MinText,
         true);
    for (int v = 1; v <= 2; ++v) {
      Text(p, QRectF(column[At(2 * v - 1)], row, width, 28),
           QString::number(PresentedCount(run.design, g, v)), MinText, false, Qt::AlignCenter);
      Text(p, QRectF(column[At(2 * v)], row, width, 28), QString::number(counts[At(g)][At(v)]),
           MinText, true, Qt::AlignCenter);
    }
  }
}

void RecallDetail(QPainter& p, const RecordedRun& run, const Step& step) {
  const double x = DetailBox.left() + 20, y = DetailBox.top() + 44;
  RecallTable(p, run, step, x, y);
  const int k = step.shown;
  if (k < 1) return;
  const Category c = run.category[At(k)];
  const int recalled = run.recalledGroup[At(k)];
  const QString line =
      QStringLiteral("Behaviour %1: %2, by %3  →  to %4%5")
          .arg(k)
          .arg(ValenceCode(c) == Desirable ? QStringLiteral("desirable")
                                           : QStringLiteral("undesirable"))
          .arg(QChar(u'A' + GroupCode(c) - 1))
          .arg(QChar(u'A' + recalled - 1))
          .arg(recalled == GroupCode(c) ? QStringLiteral(", right") : QStringLiteral(", wrong"));
  Text(p, QRectF(x, y + 122, 700, 30), line, MinText, true, Qt::AlignLeft | Qt::AlignVCenter,
       recalled == GroupCode(c) ? Navy : Wrong);
  Text(p, QRectF(x, y + 160, 700, 90),
       QStringLiteral("The behaviour part is the probe; the group whose pattern the echo's group "
                      "part resembles more is named."),
       MinText, false, Qt::AlignLeft | Qt::AlignTop);
}

void ResultsDetail(QPainter& p, const RecordedRun& run) {
  const double x = DetailBox.left() + 20, y = DetailBox.top() + 44;
  for (int g = 1; g <= 2; ++g)
    Text(p, QRectF(x, y + 30 * (g - 1), 700, 28), ZResultLine(g, run.z[At(g - 1)]), MinText, true,
         Qt::AlignLeft | Qt::AlignVCenter, Navy);
  RecallTable(p, run, {Phase::Results, 1}, x, y + 62);
  const int undesirable = PresentedCount(run.design, GroupA, Undesirable) +
                          PresentedCount(run.design, GroupB, Undesirable);
  Text(p, QRectF(x, y + 186, 700, 60),
       QStringLiteral("B did %1 of the %2 undesirable behaviours; recall gave it %3.")
           .arg(PresentedCount(run.design, GroupB, Undesirable))
           .arg(undesirable)
           .arg(run.counts[GroupB][Undesirable]),
       MinText, false, Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace

void DetailPanel(QPainter& p, const RecordedRun& run, const Step& step) {
  Panel(p, DetailBox, QStringLiteral("What happens"));
  switch (step.phase) {
    case Phase::Exposure:
      ExposureDetail(p, run, step);
      break;
    case Phase::Forgetting:
      ForgettingDetail(p, run);
      break;
    case Phase::Evaluation:
      EvaluationDetail(p, run, step);
      break;
    case Phase::CuedRecall:
      RecallDetail(p, run, step);
      break;
    case Phase::Results:
      ResultsDetail(p, run);
      break;
    case Phase::Perceivers:  // the batch's own panel, painted in its place
      break;
  }
}

}  // namespace quillane::lecture
