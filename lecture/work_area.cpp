#include "lecture/work_area.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lecture/canvas_layout.h"
#include "lecture/drawing_kit.h"
#include "ui/panels.h"

namespace quillane::lecture {
namespace {

bool Presented(const Step& step, int k) {
  return step.phase != Phase::Exposure || k <= step.shown;
}
int Current(const Step& step) {
  if (step.phase == Phase::Exposure || step.phase == Phase::CuedRecall) return step.shown;
  return 0;
}

void StimulusGrid(QPainter& p, const RecordedRun& run, const Step& step) {
  p.setPen(QPen(Qt::black, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(32, 185, 8 * CellWidth + 26, 5 * CellHeight + 18), 30, 30);
  Text(p, QRectF(40, 146, 440, 36), QStringLiteral("Behaviours seen"), MinText, true);
  const int current = Current(step);
  for (int k = 1; k <= run.Behaviours(); ++k) {
    const Category c = run.category[At(k)];
    Figure(p, ui::SmallFigure, FigureAnchor(StimulusGridOrigin, k), SmallScale, GroupCode(c),
           FigureColor(c, false));
    if (k == current) {
      p.setPen(QPen(Highlight, 3));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(Cell(StimulusGridOrigin, k) + QPointF(4, -2), QSizeF(CellWidth - 8, 54)));
    }
    if (step.phase >= Phase::CuedRecall && (step.phase >= Phase::Results || k <= step.shown)) {
      const int recalled = run.recalledGroup[At(k)];
      const QRectF letter(Cell(StimulusGridOrigin, k) + QPointF(11, 48), QSizeF(30, 26));
      const bool wrong = recalled != GroupCode(c);
      if (wrong) {
        p.setPen(QPen(Wrong, 2));
        p.setBrush(QColor(255, 235, 210));
        p.drawRect(letter);
      }
      const std::string_view name = ui::GroupLabel[At(recalled)];
      Text(p, letter, QString::fromLatin1(name.data(), 1), MinText, true, Qt::AlignCenter,
           wrong ? Wrong : Ink);
    }
  }
}

void CurrentBehaviour(QPainter& p, const RecordedRun& run, int k) {
  const Category c = run.category[At(k)];
  const QPointF anchor(600, 400);
  Figure(p, ui::LargeFigure, anchor, LargeScale, GroupCode(c), FigureColor(c, false));
  const QString what = QStringLiteral("Behaviour %1 of %2\ngroup %3, %4")
                           .arg(k)
                           .arg(run.Behaviours())
                           .arg(QString::fromLatin1(ui::GroupLabel[At(GroupCode(c))].data(), 1))
                           .arg(ValenceCode(c) == Desirable ? QStringLiteral("desirable")
                                                            : QStringLiteral("undesirable"));
  Text(p, QRectF(480, 186, 310, 70), what, MinText, false, Qt::AlignCenter);
}

// An arrow from the current behaviour to its trace, in the behaviour's colour.
void StoreArrow(QPainter& p, const RecordedRun& run, int k) {
  const QColor color = FigureColor(run.category[At(k)], false);
  const QPointF from(640, 380);
  const QPointF to = FigureAnchor(MemoryGridOrigin, k) + QPointF(-CellWidth / 2, 0);
  p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  if (length < 1) return;
  const QPointF u = d / length, n(-u.y(), u.x());
  QPolygonF head;
  head << to << to - 18 * u + 9 * n << to - 18 * u - 9 * n;
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(head);
}

void MemoryGrid(QPainter& p, const RecordedRun& run, const Step& step) {
  p.setPen(QPen(Qt::black, 3));
  p.setBrush(QColor(250, 250, 255));
  p.drawRoundedRect(QRectF(778, 150, 8 * CellWidth + 40, 5 * CellHeight + 58), 60, 60);
  Text(p, QRectF(800, 152, 400, 40), QStringLiteral("Memory: a trace each"), MinText, true,
       Qt::AlignCenter);
  const bool forgotten = step.phase != Phase::Exposure;
  const ModelParameters& d = run.design;
  for (int k = 1; k <= run.Behaviours(); ++k) {
    if (!Presented(step, k)) continue;
    const Category c = run.category[At(k)];
    const bool faded = forgotten && run.faded[At(k)];
    Figure(p, ui::SmallFigure, FigureAnchor(MemoryGridOrigin, k), SmallScale, GroupCode(c),
           FigureColor(c, faded));
    if (step.phase != Phase::Forgetting) continue;
    // Features lost, and which: the trace's features in a strip, dark where kept, light where
    // lost.
    const QPointF cell = Cell(MemoryGridOrigin, k);
    Text(p, QRectF(cell + QPointF(-4, 44), QSizeF(CellWidth + 8, 22)),
         QStringLiteral("−%1").arg(run.LostFeatures(k)), MinText, true, Qt::AlignCenter,
         faded ? QColor(160, 0, 160) : Ink);
    const Features& trace = run.trace[At(k)];
    p.setPen(Qt::NoPen);
    for (int f = 1; f <= d.FeatureCount(); ++f) {
      p.setBrush(trace[At(f)] == 0 ? QColor(225, 225, 225) : QColor(60, 60, 60));
      p.drawRect(QRectF(cell.x() + 4 + 1.7 * (f - 1), cell.y() + 66, 1.5, 6));
    }
  }
}

// One trace before and after forgetting, large: the first that faded, else the first.
void ForgettingExample(QPainter& p, const RecordedRun& run) {
  const ModelParameters& d = run.design;
  int k = 1;
  while (k < run.Behaviours() && !run.faded[At(k)]) ++k;
  if (!run.faded[At(k)]) k = 1;
  const double x = 490, size = 17, pitch = 19;
  Text(p, QRectF(x - 12, 190, 300, 70),
       QStringLiteral("Trace %1 lost %2 of its %3 features")
           .arg(k)
           .arg(run.LostFeatures(k))
           .arg(d.FeatureCount()),
       MinText, true, Qt::AlignCenter);
  const std::array<std::pair<const char*, const Features*>, 2> rows = {
      {{"before", &run.stimulus[At(k)]}, {"after", &run.trace[At(k)]}}};
  double y = 280;
  for (const auto& [label, features] : rows) {
    Text(p, QRectF(x, y - 4, 270, 28), QString::fromLatin1(label), MinText, true);
    Squares(p, QPointF(x, y + 28), *features, d.GroupFirst(), d.GroupNoiseLast(), size,
            pitch - size);
    Squares(p, QPointF(x, y + 28 + pitch), *features, d.ValenceFirst(), d.ValenceNoiseLast(), size,
            pitch - size);
    y += 110;
  }
}

// The question of the evaluation: a figure of the group without a behaviour, sent to memory.
void EvaluationProbe(QPainter& p, int group) {
  const QChar name(u'A' + group - 1);
  Text(p, QRectF(480, 190, 300, 70), QStringLiteral("Probe: group %1\n(no behaviour)").arg(name),
       MinText, true, Qt::AlignCenter);
  Figure(p, ui::LargeFigure, QPointF(600, 400), LargeScale, group, QColor(150, 150, 150));
  const QColor color = ToQ(palette::Groups[At(group)]).darker(130);
  p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(650, 330), QPointF(770, 330));
  p.drawLine(QPointF(770, 330), QPointF(755, 320));
  p.drawLine(QPointF(770, 330), QPointF(755, 340));
  p.drawLine(QPointF(770, 470), QPointF(650, 470));
  p.drawLine(QPointF(650, 470), QPointF(665, 460));
  p.drawLine(QPointF(650, 470), QPointF(665, 480));
  Text(p, QRectF(650, 290, 120, 36), QStringLiteral("probe"), MinText, false, Qt::AlignCenter);
  Text(p, QRectF(650, 476, 120, 36), QStringLiteral("echo"), MinText, false, Qt::AlignCenter);
}

// What the run comes to, in words.
void Verdict(QPainter& p, const RecordedRun& run) {
  const double zA = run.z[0], zB = run.z[1];
  const QString verdict = zA > zB   ? QStringLiteral("A is judged more favourably than B")
                          : zA < zB ? QStringLiteral("B is judged more favourably than A")
                                    : QStringLiteral("A and B are judged alike");
  Text(p, QRectF(475, 230, 300, 150), verdict, 28, true, Qt::AlignCenter, Navy);
  Text(p, QRectF(475, 390, 300, 120),
       QStringLiteral("although both groups behaved well in the same proportion"), MinText, false,
       Qt::AlignCenter);
}

}  // namespace

void WorkArea(QPainter& p, const RecordedRun& run, const Step& step) {
  p.setPen(QPen(QColor(150, 150, 170), 2));
  p.setBrush(Qt::white);
  p.drawRoundedRect(WorkBox, 8, 8);
  StimulusGrid(p, run, step);
  MemoryGrid(p, run, step);
  const int current = Current(step);
  if (current > 0) {
    CurrentBehaviour(p, run, current);
    if (step.phase == Phase::Exposure) StoreArrow(p, run, current);
  }
  if (step.phase == Phase::Forgetting) ForgettingExample(p, run);
  if (step.phase == Phase::Evaluation) EvaluationProbe(p, step.shown);
  if (step.phase == Phase::Results) Verdict(p, run);
}

}  // namespace quillane::lecture
