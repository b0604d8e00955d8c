/*
 * Paints the main area of the canvas for one step of a recorded run. WorkArea draws the memory on
 * every step and then chooses what goes beside it: the grid of behaviours, the current behaviour,
 * an example of forgetting, the probe or the verdict. Where the layout has no separate focus
 * between the grids, the example and the probe replace the behaviours. The recording already holds
 * every outcome, so each part must check the step before it shows a fade, a loss or a recalled
 * group.
 */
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
  // Traces appear one by one during exposure; in the other phases all of them are there.
  return step.phase != Phase::Exposure || k <= step.shown;
}
// The number of the behaviour the step is about, which is the last one shown. 0 means none, as
// behaviours count from 1, and callers test for it before using it as an index.
int Current(const Step& step) {
  if (step.phase == Phase::Exposure || step.phase == Phase::CuedRecall) return step.shown;
  return 0;
}

// The green frame round cell k of a grid.
void Mark(QPainter& p, const CanvasLayout& l, QPointF origin, int k) {
  p.setPen(QPen(Highlight, 3));
  p.setBrush(Qt::NoBrush);
  // Drawn without a brush, so the figure inside stays visible; 4 free on either side keep the
  // frames of neighbouring cells apart.
  p.drawRect(QRectF(l.Cell(origin, k) + QPointF(4, -2), QSizeF(l.cellWidth - 8, 54)));
}

void StimulusGrid(QPainter& p, const CanvasLayout& l, const RecordedRun& run, const Step& step) {
  p.setPen(QPen(Qt::black, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(l.stimulusFrame, 30, 30);
  Text(p, QRectF(l.stimulusFrame.left() + 8, 146, l.stimulusFrame.width(), 36),
       QStringLiteral("Behaviours seen"), MinText, true);
  const int current = Current(step);
  for (int k = 1; k <= run.Behaviours(); ++k) {
    const Category c = run.category[At(k)];
    // Never the faded colour: this grid shows what was seen, not what memory kept.
    Figure(p, ui::SmallFigure, l.FigureAnchor(l.stimulusOrigin, k), SmallScale, GroupCode(c),
           FigureColor(c, false));
    if (k == current) Mark(p, l, l.stimulusOrigin, k);
    // During cued recall the letters appear as far as the step has come; from the results on all
    // of them stay. Earlier phases must not show them, though the run knows them already.
    if (step.phase >= Phase::CuedRecall && (step.phase >= Phase::Results || k <= step.shown)) {
      const int recalled = run.recalledGroup[At(k)];
      const QRectF letter(l.Cell(l.stimulusOrigin, k) + QPointF(l.cellWidth / 2 - 15, 48),
                          QSizeF(30, 26));
      // Wrong means that recall named another group than the behaviour's own; the box makes such
      // errors stand out in the full grid.
      const bool wrong = recalled != GroupCode(c);
      if (wrong) {
        p.setPen(QPen(Wrong, 2));
        p.setBrush(QColor(255, 235, 210));
        p.drawRect(letter);
      }
      const std::string_view name = ui::GroupLabel[At(recalled)];
      // The length of 1 takes just the label's first character, and a string_view need not end in
      // a null character anyway.
      Text(p, letter, QString::fromLatin1(name.data(), 1), MinText, true, Qt::AlignCenter,
           wrong ? Wrong : Ink);
    }
  }
}

void CurrentBehaviour(QPainter& p, const QRectF& focus, const RecordedRun& run, int k) {
  const Category c = run.category[At(k)];
  const QPointF anchor(focus.center().x() - 26, 400);
  // The same colour as in the grid, enlarged, so the room can find the figure again.
  Figure(p, ui::LargeFigure, anchor, LargeScale, GroupCode(c), FigureColor(c, false));
  // No break inside "12 of 39": "Behaviour" alone above it where the focus is narrow.
  const QString what = QStringLiteral("Behaviour %1\u00a0of\u00a0%2\ngroup %3, %4")
                           .arg(k)
                           .arg(run.Behaviours())
                           .arg(QString::fromLatin1(ui::GroupLabel[At(GroupCode(c))].data(), 1))
                           .arg(ValenceCode(c) == Desirable ? QStringLiteral("desirable")
                                                            : QStringLiteral("undesirable"));
  Text(p, QRectF(focus.left() + 2, 190, focus.width() - 4, 120), what, MinText, false,
       Qt::AlignHCenter | Qt::AlignTop);
}

// An arrow from the current behaviour to its trace, in the behaviour's colour.
void StoreArrow(QPainter& p, const CanvasLayout& l, const RecordedRun& run, int k) {
  const QColor color = FigureColor(run.category[At(k)], false);
  const QPointF from(l.focus.center().x() + 14, 380);
  // Half a cell to the left of the trace's anchor, so that the head ends beside the figure and
  // does not cover it.
  const QPointF to = l.FigureAnchor(l.memoryOrigin, k) + QPointF(-l.cellWidth / 2, 0);
  p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  // Without a length there is no direction, and the division below would fail.
  if (length < 1) return;
  const QPointF u = d / length, n(-u.y(), u.x());
  QPolygonF head;
  // A triangle with its tip on the target, 18 long and 18 wide. For a level arrow to the right u
  // is (1, 0) and n is (0, 1), which puts the other corners 18 back and 9 above and below.
  head << to << to - 18 * u + 9 * n << to - 18 * u - 9 * n;
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(head);
}

void MemoryGrid(QPainter& p, const CanvasLayout& l, const RecordedRun& run, const Step& step) {
  p.setPen(QPen(Qt::black, 3));
  p.setBrush(QColor(250, 250, 255));
  p.drawRoundedRect(l.memoryFrame, 60, 60);
  Text(p, QRectF(l.memoryFrame.left(), 152, l.memoryFrame.width(), 40),
       QStringLiteral("Memory: a trace each"), MinText, true, Qt::AlignCenter);
  // During exposure every trace keeps its full colour, even one the run will fade later.
  const bool forgotten = step.phase != Phase::Exposure;
  const ModelParameters& d = run.design;
  for (int k = 1; k <= run.Behaviours(); ++k) {
    if (!Presented(step, k)) continue;
    const Category c = run.category[At(k)];
    const bool faded = forgotten && run.faded[At(k)];
    Figure(p, ui::SmallFigure, l.FigureAnchor(l.memoryOrigin, k), SmallScale, GroupCode(c),
           FigureColor(c, faded));
    // The counts and strips belong to the forgetting step alone; in the others the figures are
    // enough.
    if (step.phase != Phase::Forgetting) continue;
    // Features lost, and which: the trace's features in a strip, dark where kept, light where
    // lost.
    const QPointF cell = l.Cell(l.memoryOrigin, k);
    Text(p, QRectF(cell + QPointF(-4, 44), QSizeF(l.cellWidth + 8, 22)),
         QStringLiteral("−%1").arg(run.LostFeatures(k)), MinText, true, Qt::AlignCenter,
         faded ? QColor(160, 0, 160) : Ink);
    const Features& trace = run.trace[At(k)];
    p.setPen(Qt::NoPen);
    // Steps of 1.7 with bars of 1.5 leave a hairline between features, so a whole trace fits under
    // its figure.
    for (int f = 1; f <= d.FeatureCount(); ++f) {
      p.setBrush(trace[At(f)] == 0 ? QColor(225, 225, 225) : QColor(60, 60, 60));
      p.drawRect(QRectF(cell.x() + 4 + 1.7 * (f - 1), cell.y() + 66, 1.5, 6));
    }
  }
}

// One trace before and after forgetting, large: the first that faded, else the first.
void ForgettingExample(QPainter& p, const QRectF& focus, const RecordedRun& run) {
  const ModelParameters& d = run.design;
  // The search ends at the last behaviour whether that one faded or not, which is why it is tested
  // again afterwards. If none faded, k stops at the last and goes back to 1.
  int k = 1;
  while (k < run.Behaviours() && !run.faded[At(k)]) ++k;
  if (!run.faded[At(k)]) k = 1;
  // A row of the group part's features, and one of the behaviour part's, as wide as the focus
  // allows.
  const int row = d.GroupNoiseLast() - d.GroupFirst() + 1;
  // A row of 20 features in a focus 352 wide gets (352 - 32) / 20 = 16 per square, 14 of it
  // filled; 19 is the most, however wide the focus.
  const double pitch = std::min(19.0, (focus.width() - 32) / row), size = pitch - 2;
  const double x = focus.center().x() - pitch * row / 2;
  Text(p, QRectF(focus.left() + 2, 190, focus.width() - 4, 70),
       QStringLiteral("Trace %1 lost %2 of its %3 features")
           .arg(k)
           .arg(run.LostFeatures(k))
           .arg(d.FeatureCount()),
       MinText, true, Qt::AlignCenter);
  // Pointers into the run, which outlives this call, so neither list of features is copied.
  const std::array<std::pair<const char*, const Features*>, 2> rows = {
      {{"before", &run.stimulus[At(k)]}, {"after", &run.trace[At(k)]}}};
  double y = 280;
  for (const auto& [label, features] : rows) {
    Text(p, QRectF(x, y - 4, focus.width() - 32, 28), QString::fromLatin1(label), MinText, true);
    Squares(p, QPointF(x, y + 28), *features, d.GroupFirst(), d.GroupNoiseLast(), size,
            pitch - size);
    Squares(p, QPointF(x, y + 28 + pitch), *features, d.ValenceFirst(), d.ValenceNoiseLast(), size,
            pitch - size);
    // Room for the label, two rows of squares of at most 19 each, and a gap before the next pair.
    y += 110;
  }
}

// The question of the evaluation: a figure of the group without a behaviour, sent to memory.
// The figure stands left of the focus's middle, the arrows run from it to the focus's right edge,
// next to memory.
void EvaluationProbe(QPainter& p, const QRectF& focus, int group) {
  // Group 1 gives A and 2 gives B; the evaluation step's count serves as the number of the group
  // being asked about.
  const QChar name(u'A' + group - 1);
  Text(p, QRectF(focus.left() + 2, 190, focus.width() - 4, 70),
       QStringLiteral("Probe: group %1\n(no behaviour)").arg(name), MinText, true, Qt::AlignCenter);
  const double figure = focus.center().x() - 26, near = figure + 50, far = focus.right() - 8;
  // Grey, since a probe without a behaviour has no valence to give it a colour.
  Figure(p, ui::LargeFigure, QPointF(figure, 400), LargeScale, group, QColor(150, 150, 150));
  const QColor color = ToQ(palette::Groups[At(group)]).darker(130);
  p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(near, 330), QPointF(far, 330));
  p.drawLine(QPointF(far, 330), QPointF(far - 15, 320));
  p.drawLine(QPointF(far, 330), QPointF(far - 15, 340));
  // The way back: the line starts at memory and its head lies at the near end, next to the figure.
  p.drawLine(QPointF(far, 470), QPointF(near, 470));
  p.drawLine(QPointF(near, 470), QPointF(near + 15, 460));
  p.drawLine(QPointF(near, 470), QPointF(near + 15, 480));
  Text(p, QRectF(near, 290, far - near, 36), QStringLiteral("probe"), MinText, false,
       Qt::AlignCenter);
  Text(p, QRectF(near, 476, far - near, 36), QStringLiteral("echo"), MinText, false,
       Qt::AlignCenter);
}

// What the run comes to, in words.
void Verdict(QPainter& p, const QRectF& focus, const RecordedRun& run) {
  const double zA = run.z[0], zB = run.z[1];
  // Equal values reach the last branch, as does a NaN, which is neither greater nor less than
  // anything.
  const QString verdict = zA > zB   ? QStringLiteral("A is judged more favourably than B")
                          : zA < zB ? QStringLiteral("B is judged more favourably than A")
                                    : QStringLiteral("A and B are judged alike");
  Text(p, QRectF(focus.left(), 200, focus.width(), 190), verdict, 28, true, Qt::AlignCenter, Navy);
  Text(p, QRectF(focus.left(), 400, focus.width(), 150),
       QStringLiteral("although both groups behaved well in the same proportion"), MinText, false,
       Qt::AlignCenter);
}

}  // namespace

void WorkArea(QPainter& p, const CanvasLayout& l, const RecordedRun& run, const Step& step) {
  p.setPen(QPen(QColor(150, 150, 170), 2));
  p.setBrush(Qt::white);
  // The background has to come first, as it is filled and would cover the grids.
  p.drawRoundedRect(l.work, 8, 8);
  MemoryGrid(p, l, run, step);
  const int current = Current(step);
  if (!l.focusBetweenGrids) {
    // The behaviours seen give way to the forgetting example and the probe, and the current
    // behaviour is marked in both grids.
    if (step.phase == Phase::Forgetting) ForgettingExample(p, l.focus, run);
    if (step.phase == Phase::Evaluation) EvaluationProbe(p, l.focus, step.shown);
    // In this layout the focus takes the place of the behaviours' grid, so drawing the grid as
    // well would put one over the other.
    if (step.phase == Phase::Forgetting || step.phase == Phase::Evaluation) return;
    StimulusGrid(p, l, run, step);
    // StimulusGrid has framed the behaviour in its own grid; this second frame does here what the
    // arrow does in the wide layout, joining the behaviour to its trace.
    if (current > 0 && step.phase == Phase::Exposure) Mark(p, l, l.memoryOrigin, current);
    return;
  }
  StimulusGrid(p, l, run, step);
  // Holds during exposure and cued recall once a behaviour is shown. The arrow is kept to
  // exposure, because only then is something being stored.
  if (current > 0) {
    CurrentBehaviour(p, l.focus, run, current);
    if (step.phase == Phase::Exposure) StoreArrow(p, l, run, current);
  }
  if (step.phase == Phase::Forgetting) ForgettingExample(p, l.focus, run);
  if (step.phase == Phase::Evaluation) EvaluationProbe(p, l.focus, step.shown);
  if (step.phase == Phase::Results) Verdict(p, l.focus, run);
}

}  // namespace quillane::lecture
