/*
 * Paints the lower panel that explains the current step in words, small tables and feature
 * squares. DetailPanel draws the frame and picks at most one painter by the step's phase; the
 * painters read the recorded run and change nothing in it, so a step can be painted again at will.
 * RecallTable serves both the recall and the results phases. Parts are placed from the panel's top
 * left corner, some take a wider or narrower form by its width, and the bottom of one text is
 * passed on where the next must not overlap it.
 */
#include "lecture/detail_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lecture/canvas_layout.h"
#include "lecture/drawing_kit.h"
#include "lecture/lecture_painter.h"
#include "lecture/result_charts.h"

namespace quillane::lecture {
namespace {

void ExposureDetail(QPainter& p, const QRectF& box, const RecordedRun& run, const Step& step) {
  // Indexed by group and valence code, both from 1; row and column 0 stay unused. Counted afresh
  // from behaviour 1 on each painting, so no state is kept between steps.
  std::array<std::array<int, 3>, 3> seen{};
  for (int k = 1; k <= step.shown; ++k)
    ++seen[At(GroupCode(run.category[At(k)]))][At(ValenceCode(run.category[At(k)]))];
  const double x = box.left() + 20, y = box.top() + 46, w = box.width() - 40;
  Text(p, QRectF(x, y, w, 30),
       QStringLiteral("Seen so far: %1 of %2 behaviours").arg(step.shown).arg(run.Behaviours()),
       MinText, true);
  for (int g = 1; g <= 2; ++g)
    Text(p, QRectF(x, y + 34 * g, w, 30),
         QStringLiteral("Group %1: %2 of %3 desirable, %4 of %5 undesirable")
             .arg(QChar(u'A' + g - 1))
             .arg(seen[At(g)][Desirable])
             .arg(PresentedCount(run.design, g, Desirable))
             .arg(seen[At(g)][Undesirable])
             .arg(PresentedCount(run.design, g, Undesirable)),
         MinText);
  Text(p, QRectF(x, y + 110, w, 140),
       QStringLiteral("A is twice as large as B, but in both groups desirable behaviours "
                      "outnumber undesirable ones 9 to 4. B's undesirable behaviours are the "
                      "rarest kind of all."),
       MinText, false, Qt::AlignLeft | Qt::AlignTop);
}

void ForgettingDetail(QPainter& p, const QRectF& box, const RecordedRun& run) {
  int lost = 0;
  for (int k = 1; k <= run.Behaviours(); ++k) lost += run.LostFeatures(k);
  const double x = box.left() + 20, y = box.top() + 44, w = box.width() - 40;
  const QRectF first =
      Text(p, QRectF(x, y, w, 120),
           QStringLiteral("%1 of %2 stored features were lost (%3 per trace on average); "
                          "%4 traces lost more than %5 and are drawn pale.")
               .arg(lost)
               .arg(run.Behaviours() * run.design.FeatureCount())
               .arg(QString::number(static_cast<double>(lost) / run.Behaviours(), 'f', 1))
               .arg(run.fadedCount)
               .arg(run.design.fade),
           MinText, false, Qt::AlignLeft | Qt::AlignTop);
  // Starts 100 below the first paragraph's top, or lower when that one wraps onto more lines and
  // ends later.
  Text(p, QRectF(x, std::max(y + 100, first.bottom() + 12), w, 150),
       QStringLiteral("Under each trace: the features it lost, and its %1 features in a strip, "
                      "dark where kept. In the middle, one trace large: group part above, "
                      "behaviour part below; grey marks a lost feature.")
           .arg(run.design.FeatureCount()),
       MinText, false, Qt::AlignLeft | Qt::AlignTop);
}

void EvaluationDetail(QPainter& p, const QRectF& box, const RecordedRun& run, const Step& step) {
  const ModelParameters& d = run.design;
  const double x = box.left() + 20, squaresX = x + 110, w = box.width() - 40;
  // The probe's squares and the pattern's label as wide as the panel allows.
  const bool wide = w >= 700;
  // The distance from one feature to the next; the bars are 2 narrower. 26 features take 390 at 15
  // and 338 at 13.
  const double pitch = wide ? 15 : 13;
  double y = box.top() + 40;
  // Here step.shown is the number of groups probed so far. Each group takes 28 + 60 + 34 = 122, so
  // two end 284 below the panel's top, within its height of 300.
  for (int g = 1; g <= std::min(step.shown, 2); ++g) {
    const QChar name(u'A' + g - 1);
    Text(p, QRectF(x, y, 110, 26), QStringLiteral("Probe %1").arg(name), MinText, true);
    Squares(p, QPointF(squaresX, y + 6), run.groupProbe[At(g)], 1, d.FeatureCount(), pitch - 2, 2);
    y += 28;
    // The echo over the valence features as bars, above the desirable pattern it is compared
    // with, both under the probe's valence features.
    Text(p, QRectF(x, y, 110, 40), QStringLiteral("Echo"), MinText, true);
    const std::vector<double>& echo = run.evaluationEcho[At(g)];
    // The largest bar gets the full height of 18. The small start value keeps the division below
    // defined when the echo is all zeros. As each group has its own scale, bar heights cannot be
    // compared between A and B.
    double top = 1e-9;
    for (double e : echo) top = std::max(top, std::abs(e));
    // ValenceFirst counts from 1: if it is 7, the bars start six squares to the right, under the
    // probe's seventh square.
    const double mid = y + 20, valenceX = squaresX + pitch * (d.ValenceFirst() - 1);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(valenceX - 4, mid), QPointF(valenceX + pitch * d.valence_features, mid));
    for (std::size_t j = 0; j < echo.size(); ++j) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(ToQ(palette::Groups[At(g)]));
      // The height is negative for a positive value, so the bar rises above the middle line: a
      // value half the largest gives -9.
      p.drawRect(
          QRectF(valenceX + pitch * static_cast<double>(j), mid, pitch - 2, -18 * echo[j] / top));
    }
    Squares(p, QPointF(valenceX, y + 42), run.desirablePattern, 1, d.valence_features, pitch - 2,
            2);
    Text(p, QRectF(valenceX + pitch * d.valence_features + 8, y + 30, 320, 30),
         wide ? QStringLiteral("← desirable pattern") : QStringLiteral("← desirable"), MinText);
    y += 60;
    // z is stored from index 0 for A, unlike groupProbe, evaluationEcho and evaluationR, which are
    // indexed by the group code.
    const QString z = wide ? ZResultLine(g, run.z[At(g - 1)])
                           : QStringLiteral("z of %1 %2").arg(name).arg(Number(run.z[At(g - 1)]));
    Text(p, QRectF(x, y, w, 30),
         QStringLiteral("r = %1  →  %2").arg(Number(run.evaluationR[At(g)]), z), MinText, true,
         Qt::AlignLeft | Qt::AlignVCenter, Navy);
    y += 34;
  }
}

// The column of group names and four columns of counts, 700 in all.
constexpr double WideTable = 120 + 4 * 145;

// The recall table: groups down and the four counts across, or where `w` is too narrow for
// that, the counts down and the groups across. Returns its bottom.
double RecallTable(QPainter& p, const RecordedRun& run, const Step& step, double x, double y,
                   double w) {
  // Only the attributed counts follow the step; the presented ones are the design's totals from
  // the start.
  const RecallCounts counts = AttributedSoFar(run, step);
  const std::array<QString, 4> heads = {
      QStringLiteral("+ presented"), QStringLiteral("+ attributed"), QStringLiteral("− presented"),
      QStringLiteral("− attributed")};
  // The count in column or row i (presented, attributed by valence) of group g, the attributed
  // ones bold.
  auto count = [&](const QRectF& cell, int g, std::size_t i) {
    // Even i is presented, odd i attributed, and each pair shares a valence: i = 3 gives v = 2, "−
    // attributed". This relies on the order of heads and on the valence codes being 1 and 2.
    const int v = static_cast<int>(i / 2) + 1;
    const bool attributed = i % 2 == 1;
    Text(p, cell,
         QString::number(attributed ? counts[At(g)][At(v)] : PresentedCount(run.design, g, v)),
         MinText, attributed, Qt::AlignCenter);
  };
  if (w < WideTable) {
    constexpr double head = 175, width = 130, pitch = 26;
    for (int g = 1; g <= 2; ++g)
      Text(p, QRectF(x + head + width * (g - 1), y, width, 28),
           QStringLiteral("group %1").arg(QChar(u'A' + g - 1)), MinText, true, Qt::AlignCenter);
    for (std::size_t i = 0; i < heads.size(); ++i) {
      const double row = y + 28 + pitch * static_cast<double>(i);
      Text(p, QRectF(x, row, head, pitch), heads[i], MinText, true);
      for (int g = 1; g <= 2; ++g)
        count(QRectF(x + head + width * (g - 1), row, width, pitch), g, i);
    }
    return y + 28 + pitch * 4;
  }
  constexpr double head = 120, width = 145;
  for (std::size_t i = 0; i < heads.size(); ++i)
    Text(p, QRectF(x + head + width * static_cast<double>(i), y, width, 56), heads[i], MinText,
         true, Qt::AlignCenter);
  for (int g = 1; g <= 2; ++g) {
    const double row = y + 28 + 30 * g;
    Text(p, QRectF(x, row, head, 28), QStringLiteral("group %1").arg(QChar(u'A' + g - 1)), MinText,
         true);
    for (std::size_t i = 0; i < heads.size(); ++i)
      count(QRectF(x + head + width * static_cast<double>(i), row, width, 28), g, i);
  }
  // The last row starts at 28 + 60 = 88 and is 28 high.
  return y + 116;
}

// A paragraph below `top`, left out where the panel has no room for it.
void ParagraphIfRoom(QPainter& p, const QRectF& box, double top, const QString& text) {
  const QRectF room(box.left() + 20, top, box.width() - 40, box.bottom() - 6 - top);
  // boundingRect measures with the painter's current font, so the font must be set first.
  p.setFont(Font(MinText));
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  if (p.boundingRect(room, flags, text).bottom() <= room.bottom())
    Text(p, room, text, MinText, false, Qt::AlignLeft | Qt::AlignTop);
}

void RecallDetail(QPainter& p, const QRectF& box, const RecordedRun& run, const Step& step) {
  const double x = box.left() + 20, y = box.top() + 44, w = box.width() - 40;
  // The table may come within 10 of the right edge: a panel 730 wide still has room for the 700 of
  // the wide form.
  const double below = RecallTable(p, run, step, x, y, box.width() - 30);
  const int k = step.shown;
  // Behaviours count from 1, so before the first one there is only the table.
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
  const QRectF said = Text(p, QRectF(x, below + 6, w, 60), line, MinText, true,
                           Qt::AlignLeft | Qt::AlignTop, recalled == GroupCode(c) ? Navy : Wrong);
  // Placed 160 below the table's top, unless the line above wraps and ends lower.
  ParagraphIfRoom(p, box, std::max(y + 160, said.bottom() + 8),
                  QStringLiteral("The behaviour part is the probe; the group whose pattern the "
                                 "echo's group part resembles more is named."));
}

void ResultsDetail(QPainter& p, const QRectF& box, const RecordedRun& run) {
  const double x = box.left() + 20, y = box.top() + 44, w = box.width() - 40;
  for (int g = 1; g <= 2; ++g)
    Text(p, QRectF(x, y + 30 * (g - 1), w, 28), ZResultLine(g, run.z[At(g - 1)]), MinText, true,
         Qt::AlignLeft | Qt::AlignVCenter, Navy);
  const double below = RecallTable(p, run, {Phase::Results, 1}, x, y + 62, box.width() - 30);
  const int undesirable = PresentedCount(run.design, GroupA, Undesirable) +
                          PresentedCount(run.design, GroupB, Undesirable);
  // The wide table ends at 62 + 116 = 178, so 186 holds; the narrow one ends at 62 + 132 = 194,
  // and the sentence moves down to 196.
  Text(p, QRectF(x, std::max(y + 186, below + 2), w, 60),
       QStringLiteral("B did %1 of the %2 undesirable behaviours; recall gave it %3.")
           .arg(PresentedCount(run.design, GroupB, Undesirable))
           .arg(undesirable)
           .arg(run.counts[GroupB][Undesirable]),
       MinText, false, Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace

void DetailPanel(QPainter& p, const CanvasLayout& l, const RecordedRun& run, const Step& step) {
  const QRectF& box = l.detail;
  // Drawn first, as the phase's texts and squares are painted on top of it.
  Panel(p, box, QStringLiteral("What happens"));
  switch (step.phase) {
    case Phase::Exposure:
      ExposureDetail(p, box, run, step);
      break;
    case Phase::Forgetting:
      ForgettingDetail(p, box, run);
      break;
    case Phase::Evaluation:
      EvaluationDetail(p, box, run, step);
      break;
    case Phase::CuedRecall:
      RecallDetail(p, box, run, step);
      break;
    case Phase::Results:
      ResultsDetail(p, box, run);
      break;
    case Phase::Perceivers:  // the batch's own panel, painted in its place
      break;
  }
}

}  // namespace quillane::lecture
