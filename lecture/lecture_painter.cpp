#include "lecture/lecture_painter.h"

#include <QFont>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "charts/palette.h"
#include "model/constants.h"
#include "ui/figures.h"
#include "ui/panels.h"

namespace quillane::lecture {
namespace {

constexpr const char* FontFamily = "DejaVu Sans";
const QColor Ink(20, 20, 40);
const QColor Navy(0, 0, 128);
const QColor Wrong(230, 110, 0);
const QColor Highlight(0, 150, 0);
const QColor Lost(200, 200, 200);

QColor ToQ(palette::Rgb c) {
  return {c.red, c.green, c.blue};
}

std::size_t At(int k) {
  return static_cast<std::size_t>(k);
}

QFont Font(int pixels, bool bold = false) {
  QFont font(QString::fromLatin1(FontFamily));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void Text(QPainter& p, const QRectF& box, const QString& text, int pixels, bool bold = false,
          int flags = Qt::AlignLeft | Qt::AlignVCenter, QColor color = Ink) {
  p.setFont(Font(pixels, bold));
  p.setPen(color);
  p.drawText(box, flags | Qt::TextWordWrap, text);
}

QString Number(double value) {
  return QString::number(value, 'f', 2);
}

// ---- Figures, drawn from the window's figure geometry at any scale.

void Figure(QPainter& p, const ui::FigureGeometry& figure, QPointF anchor, double scale, int group,
            QColor color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  auto draw = [&](const ui::FigureShape& shape) {
    const ui::Box& b = shape.box;
    const QRectF r(anchor.x() + scale * b.left, anchor.y() + scale * b.top,
                   scale * (b.right - b.left), scale * (b.bottom - b.top));
    switch (shape.kind) {
      case ui::ShapeKind::Rectangle:
        p.drawRect(r);
        break;
      case ui::ShapeKind::Ellipse:
        p.drawEllipse(r);
        break;
      case ui::ShapeKind::RoundRect:
        p.drawRoundedRect(r, scale * ui::ArmCorner / 2.0, scale * ui::ArmCorner / 2.0);
        break;
    }
  };
  for (const auto& shape : figure.trunk) draw(shape);
  for (const auto& shape : figure.arms[At(group)]) draw(shape);
}

QColor FigureColor(Category c, bool faded) {
  const int v = ValenceCode(c);
  return faded ? ToQ(palette::Faded[At(v)]) : ToQ(palette::Valences[At(v)]);
}

// Feature squares: black +1, white -1, grey 0 (lost, or not part of a probe).
void Squares(QPainter& p, QPointF origin, const Features& f, int first, int last, double size,
             double gap = 1) {
  p.setPen(QPen(QColor(90, 90, 90), std::max(0.5, size / 10)));
  for (int i = first; i <= last; ++i) {
    const std::int8_t value = f[At(i)];
    p.setBrush(value > 0 ? QColor(Qt::black) : value < 0 ? QColor(Qt::white) : Lost);
    p.drawRect(QRectF(origin.x() + (i - first) * (size + gap), origin.y(), size, size));
  }
}

// ---- Layout of the canvas.

constexpr QRectF HeaderBox(0, 0, CanvasWidth, 132);
constexpr QRectF WorkBox(20, 140, 1220, 435);
constexpr QRectF EvaluationBox(1255, 140, 325, 255);
constexpr QRectF RecallBox(1255, 405, 325, 275);
constexpr QRectF LogBox(1255, 690, 325, 200);
constexpr QRectF DetailBox(20, 590, 750, 300);
constexpr QRectF LegendBox(785, 590, 455, 300);
constexpr QRectF SeedBox(1255, 12, 325, 42);

// Grid cells: 8 columns, 5 rows, stimulus k and trace k in the same cell of their grids.
constexpr double CellWidth = 52, CellHeight = 72;
constexpr QPointF StimulusGridOrigin(45, 200);
constexpr QPointF MemoryGridOrigin(800, 200);
constexpr double SmallScale = 1.6, LargeScale = 2.4;

QPointF Cell(QPointF origin, int k) {
  const CellPosition cell = GridCell(k);
  return {origin.x() + CellWidth * (cell.column - 1), origin.y() + CellHeight * cell.row};
}
QPointF FigureAnchor(QPointF origin, int k) {
  return Cell(origin, k) + QPointF(CellWidth / 2, 26);
}

void Panel(QPainter& p, const QRectF& box, const QString& title) {
  p.setPen(QPen(QColor(150, 150, 170), 2));
  p.setBrush(Qt::white);
  p.drawRoundedRect(box, 8, 8);
  Text(p, QRectF(box.left() + 12, box.top() + 4, box.width() - 24, 32), title, 20, true,
       Qt::AlignLeft | Qt::AlignVCenter, Navy);
}

// ---- Header: the phases with the current one marked, and the caption.

void Header(QPainter& p, const Step& step) {
  double x = 20;
  for (int i = 0; i < PhaseCount; ++i) {
    const auto phase = static_cast<Phase>(i);
    const QRectF chip(x, 12, 232, 42);
    const bool current = phase == step.phase;
    const bool done = static_cast<int>(step.phase) > i;
    p.setPen(Qt::NoPen);
    p.setBrush(current ? Navy : done ? QColor(200, 205, 225) : QColor(235, 235, 240));
    p.drawRoundedRect(chip, 10, 10);
    Text(p, chip, QString::fromUtf8(PhaseTitle(phase).data(), PhaseTitle(phase).size()), 22,
         current, Qt::AlignCenter, current ? QColor(Qt::white) : Ink);
    x += 244;
  }
  const std::string_view caption = PhaseCaption(step.phase);
  Text(p, QRectF(20, 60, CanvasWidth - 40, 70),
       QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), 24);
}

// ---- Work area: behaviours seen, the current one, memory.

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
  Text(p, QRectF(40, 146, 440, 36), QStringLiteral("Behaviours seen"), 22, true);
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
    if (step.phase >= Phase::CuedRecall && (step.phase == Phase::Results || k <= step.shown)) {
      const int recalled = run.recalledGroup[At(k)];
      const QRectF letter(Cell(StimulusGridOrigin, k) + QPointF(13, 52), QSizeF(26, 22));
      const bool wrong = recalled != GroupCode(c);
      if (wrong) {
        p.setPen(QPen(Wrong, 2));
        p.setBrush(QColor(255, 235, 210));
        p.drawRect(letter);
      }
      const std::string_view name = ui::GroupLabel[At(recalled)];
      Text(p, letter, QString::fromLatin1(name.data(), 1), 18, true, Qt::AlignCenter,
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
  Text(p, QRectF(490, 190, 290, 70), what, 20, false, Qt::AlignCenter);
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
  Text(p, QRectF(800, 152, 400, 40), QStringLiteral("Memory: one trace per behaviour"), 20, true,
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
    Text(p, QRectF(cell + QPointF(0, 50), QSizeF(CellWidth, 16)),
         QStringLiteral("−%1").arg(run.LostFeatures(k)), 14, true, Qt::AlignCenter,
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
  Text(p, QRectF(x - 10, 200, 290, 60),
       QStringLiteral("Trace %1 lost %2 of its %3 features")
           .arg(k)
           .arg(run.LostFeatures(k))
           .arg(d.FeatureCount()),
       19, true, Qt::AlignCenter);
  const std::array<std::pair<const char*, const Features*>, 2> rows = {
      {{"before", &run.stimulus[At(k)]}, {"after", &run.trace[At(k)]}}};
  double y = 280;
  for (const auto& [label, features] : rows) {
    Text(p, QRectF(x, y, 270, 24), QString::fromLatin1(label), 17, true);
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
       20, true, Qt::AlignCenter);
  Figure(p, ui::LargeFigure, QPointF(600, 400), LargeScale, group, QColor(150, 150, 150));
  const QColor color = ToQ(palette::Groups[At(group)]).darker(130);
  p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(650, 330), QPointF(770, 330));
  p.drawLine(QPointF(770, 330), QPointF(755, 320));
  p.drawLine(QPointF(770, 330), QPointF(755, 340));
  p.drawLine(QPointF(770, 470), QPointF(650, 470));
  p.drawLine(QPointF(650, 470), QPointF(665, 460));
  p.drawLine(QPointF(650, 470), QPointF(665, 480));
  Text(p, QRectF(650, 290, 120, 36), QStringLiteral("probe"), 18, false, Qt::AlignCenter);
  Text(p, QRectF(650, 476, 120, 36), QStringLiteral("echo"), 18, false, Qt::AlignCenter);
}

// What the run comes to, in words.
void Verdict(QPainter& p, const RecordedRun& run) {
  const double zA = run.z[0], zB = run.z[1];
  const QString verdict = zA > zB   ? QStringLiteral("A is judged more favourably than B")
                          : zA < zB ? QStringLiteral("B is judged more favourably than A")
                                    : QStringLiteral("A and B are judged alike");
  Text(p, QRectF(475, 230, 300, 150), verdict, 28, true, Qt::AlignCenter, Navy);
  Text(p, QRectF(475, 390, 300, 120),
       QStringLiteral("although both groups behaved well in the same proportion"), 20, false,
       Qt::AlignCenter);
}

void Work(QPainter& p, const RecordedRun& run, const Step& step) {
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

// ---- The two charts.

int EvaluatedGroups(const Step& step) {
  if (step.phase == Phase::Evaluation) return step.shown;
  return step.phase > Phase::Evaluation ? 2 : 0;
}

void EvaluationChart(QPainter& p, const RecordedRun& run, const Step& step) {
  Panel(p, EvaluationBox, QStringLiteral("Evaluation (z)"));
  const double axis = EvaluationBox.top() + 140, perUnit = 45, limit = 70;
  p.setPen(QPen(Navy, 2));
  p.drawLine(QPointF(EvaluationBox.left() + 15, axis), QPointF(EvaluationBox.right() - 15, axis));
  for (int g = 1; g <= 2; ++g) {
    const double left = EvaluationBox.left() + 60 + 140 * (g - 1);
    const bool shown = g <= EvaluatedGroups(step);
    const double z = shown ? run.z[At(g - 1)] : 0;
    Text(p, QRectF(left - 20, z >= 0 ? axis + 4 : axis - 32, 100, 28),
         QStringLiteral("group %1").arg(QChar(u'A' + g - 1)), 18, true, Qt::AlignCenter);
    if (!shown) continue;
    const double height = std::clamp(z * perUnit, -limit, limit);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(ToQ(palette::Groups[At(g)]));
    p.drawRect(QRectF(left, axis, 60, -height));
    const double labelY = height >= 0 ? axis - height - 30 : axis - height + 2;
    Text(p, QRectF(left - 20, labelY, 100, 28), Number(z), 20, true, Qt::AlignCenter);
  }
}

// Attributions of the behaviours shown so far, by group and valence.
RecallCounts AttributedSoFar(const RecordedRun& run, const Step& step) {
  if (step.phase == Phase::Results) return run.counts;
  RecallCounts counts{};
  if (step.phase != Phase::CuedRecall) return counts;
  for (int k = 1; k <= step.shown; ++k)
    ++counts[At(run.recalledGroup[At(k)])][At(ValenceCode(run.category[At(k)]))];
  return counts;
}

void RecallChart(QPainter& p, const RecordedRun& run, const Step& step) {
  Panel(p, RecallBox, QStringLiteral("Cued recall"));
  const RecallCounts counts = AttributedSoFar(run, step);
  const double base = RecallBox.bottom() - 70;
  int most = 1;
  for (int g = 1; g <= 2; ++g)
    for (int v = 1; v <= 2; ++v)
      most = std::max({most, counts[At(g)][At(v)], PresentedCount(run.design, g, v)});
  // Room above the tallest bar for its number, under the title.
  const double perBehaviour = std::min(7.0, (base - RecallBox.top() - 64) / most);
  p.setPen(QPen(Navy, 2));
  p.drawLine(QPointF(RecallBox.left() + 10, base), QPointF(RecallBox.right() - 10, base));
  for (int g = 1; g <= 2; ++g) {
    Text(p, QRectF(RecallBox.left() + 20 + 150 * (g - 1), RecallBox.bottom() - 36, 140, 30),
         QStringLiteral("group %1").arg(QChar(u'A' + g - 1)), 18, true, Qt::AlignCenter);
    for (int v = 1; v <= 2; ++v) {
      const double left = RecallBox.left() + 25 + 150 * (g - 1) + 68 * (v - 1);
      const int presented = PresentedCount(run.design, g, v);
      const int attributed = counts[At(g)][At(v)];
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(ToQ(palette::Presented));
      p.drawRect(QRectF(left, base, 26, -perBehaviour * presented));
      p.setPen(QPen(Qt::black, 2));
      p.setBrush(ToQ(palette::Valences[At(v)]));
      if (attributed > 0) p.drawRect(QRectF(left + 26, base, 26, -perBehaviour * attributed));
      Text(p, QRectF(left - 4, base - perBehaviour * presented - 24, 34, 22),
           QString::number(presented), 15, false, Qt::AlignCenter);
      if (step.phase >= Phase::CuedRecall)
        Text(p, QRectF(left + 22, base - perBehaviour * attributed - 24, 34, 22),
             QString::number(attributed), 15, true, Qt::AlignCenter);
      Text(p, QRectF(left, base + 2, 52, 26),
           v == Desirable ? QStringLiteral("+") : QStringLiteral("−"), 20, true, Qt::AlignCenter);
    }
  }
}

// ---- Detail panel: what the current phase shows in words and numbers.

void ExposureDetail(QPainter& p, const RecordedRun& run, const Step& step) {
  std::array<std::array<int, 3>, 3> seen{};
  for (int k = 1; k <= step.shown; ++k)
    ++seen[At(GroupCode(run.category[At(k)]))][At(ValenceCode(run.category[At(k)]))];
  const double x = DetailBox.left() + 20, y = DetailBox.top() + 50;
  Text(p, QRectF(x, y, 700, 30),
       QStringLiteral("Seen so far: %1 of %2 behaviours").arg(step.shown).arg(run.Behaviours()), 20,
       true);
  for (int g = 1; g <= 2; ++g)
    Text(p, QRectF(x, y + 36 * g, 700, 30),
         QStringLiteral("Group %1:  %2 desirable (of %3),  %4 undesirable (of %5)")
             .arg(QChar(u'A' + g - 1))
             .arg(seen[At(g)][Desirable])
             .arg(PresentedCount(run.design, g, Desirable))
             .arg(seen[At(g)][Undesirable])
             .arg(PresentedCount(run.design, g, Undesirable)),
         20);
  Text(p, QRectF(x, y + 120, 700, 120),
       QStringLiteral("Group A is twice as large as B, but in both groups desirable behaviours "
                      "outnumber undesirable ones 9 to 4 (18 : 8 and 9 : 4). Undesirable "
                      "behaviours of the small group B are the rarest kind of all."),
       19);
}

void ForgettingDetail(QPainter& p, const RecordedRun& run) {
  int lost = 0;
  for (int k = 1; k <= run.Behaviours(); ++k) lost += run.LostFeatures(k);
  const double x = DetailBox.left() + 20, y = DetailBox.top() + 50;
  Text(p, QRectF(x, y, 700, 60),
       QStringLiteral("%1 of %2 stored features were lost (%3 per trace on average); "
                      "%4 traces lost more than %5 and are drawn pale.")
           .arg(lost)
           .arg(run.Behaviours() * run.design.FeatureCount())
           .arg(QString::number(static_cast<double>(lost) / run.Behaviours(), 'f', 1))
           .arg(run.fadedCount)
           .arg(run.design.fade),
       20);
  Text(p, QRectF(x, y + 75, 700, 150),
       QStringLiteral("Under each trace: how many features it lost, and its %1 features in a "
                      "strip, dark where kept and light where lost. In the middle, one trace "
                      "large: the group part in the upper row, the behaviour part below; black "
                      "and white are a feature's two values, grey marks a lost one.")
           .arg(run.design.FeatureCount()),
       19);
}

void EvaluationDetail(QPainter& p, const RecordedRun& run, const Step& step) {
  const ModelParameters& d = run.design;
  const double x = DetailBox.left() + 20, squaresX = x + 100, pitch = 15;
  double y = DetailBox.top() + 40;
  for (int g = 1; g <= std::min(step.shown, 2); ++g) {
    const QChar name(u'A' + g - 1);
    Text(p, QRectF(x, y, 100, 26), QStringLiteral("Probe %1").arg(name), 18, true);
    Squares(p, QPointF(squaresX, y + 6), run.groupProbe[At(g)], 1, d.FeatureCount(), 13, 2);
    y += 28;
    // The echo over the valence features as bars, above the desirable pattern it is compared
    // with, both under the probe's valence features.
    Text(p, QRectF(x, y, 100, 40), QStringLiteral("Echo"), 18, true);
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
    Text(p, QRectF(valenceX + pitch * d.valence_features + 8, y + 34, 200, 28),
         QStringLiteral("← the desirable pattern"), 15);
    y += 60;
    Text(p, QRectF(x, y, 720, 28),
         QStringLiteral("r = %1  →  %2")
             .arg(Number(run.evaluationR[At(g)]), ZResultLine(g, run.z[At(g - 1)])),
         16, true, Qt::AlignLeft | Qt::AlignVCenter, Navy);
    y += 34;
  }
}

void RecallTable(QPainter& p, const RecordedRun& run, const Step& step, double x, double y) {
  const RecallCounts counts = AttributedSoFar(run, step);
  const std::array<double, 5> column = {x, x + 130, x + 270, x + 410, x + 550};
  const QStringList heads = {QString(), QStringLiteral("+ presented"),
                             QStringLiteral("+ attributed"), QStringLiteral("− presented"),
                             QStringLiteral("− attributed")};
  for (int c = 1; c < 5; ++c)
    Text(p, QRectF(column[At(c)], y, 130, 28), heads[c], 17, true, Qt::AlignCenter);
  for (int g = 1; g <= 2; ++g) {
    const double row = y + 32 * g;
    Text(p, QRectF(x, row, 150, 28), QStringLiteral("group %1").arg(QChar(u'A' + g - 1)), 18, true);
    for (int v = 1; v <= 2; ++v) {
      Text(p, QRectF(column[At(2 * v - 1)], row, 130, 28),
           QString::number(PresentedCount(run.design, g, v)), 18, false, Qt::AlignCenter);
      Text(p, QRectF(column[At(2 * v)], row, 130, 28), QString::number(counts[At(g)][At(v)]), 18,
           true, Qt::AlignCenter);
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
      QStringLiteral("Behaviour %1: %2, done by %3  →  attributed to %4%5")
          .arg(k)
          .arg(ValenceCode(c) == Desirable ? QStringLiteral("desirable")
                                           : QStringLiteral("undesirable"))
          .arg(QChar(u'A' + GroupCode(c) - 1))
          .arg(QChar(u'A' + recalled - 1))
          .arg(recalled == GroupCode(c) ? QStringLiteral(", right") : QStringLiteral(", wrong"));
  Text(p, QRectF(x, y + 110, 700, 30), line, 19, true, Qt::AlignLeft | Qt::AlignVCenter,
       recalled == GroupCode(c) ? Navy : Wrong);
  Text(p, QRectF(x, y + 150, 700, 90),
       QStringLiteral("The behaviour's desirable or undesirable part is the probe; the echo's "
                      "group part is compared with the patterns of A and B, and the closer one "
                      "wins."),
       17);
}

void ResultsDetail(QPainter& p, const RecordedRun& run) {
  const double x = DetailBox.left() + 20, y = DetailBox.top() + 44;
  for (int g = 1; g <= 2; ++g)
    Text(p, QRectF(x, y + 30 * (g - 1), 700, 28), ZResultLine(g, run.z[At(g - 1)]), 17, true,
         Qt::AlignLeft | Qt::AlignVCenter, Navy);
  RecallTable(p, run, {Phase::Results, 1}, x, y + 66);
  const int undesirable = PresentedCount(run.design, GroupA, Undesirable) +
                          PresentedCount(run.design, GroupB, Undesirable);
  Text(p, QRectF(x, y + 170, 700, 60),
       QStringLiteral("Group B did %1 of the %2 undesirable behaviours; recall gave it %3.")
           .arg(PresentedCount(run.design, GroupB, Undesirable))
           .arg(undesirable)
           .arg(run.counts[GroupB][Undesirable]),
       18);
}

void Detail(QPainter& p, const RecordedRun& run, const Step& step) {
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
  }
}

// ---- Legend.

void Swatch(QPainter& p, QPointF at, QColor color) {
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(color);
  p.drawRect(QRectF(at.x() - 14, at.y() - 12, 28, 24));
}

void Legend(QPainter& p) {
  Panel(p, LegendBox, QStringLiteral("Legend"));
  const double x0 = LegendBox.left() + 28, y0 = LegendBox.top() + 58, dy = 41;
  const std::array<double, 2> columnX = {x0, x0 + 205};
  int item = 0;
  auto place = [&](const QString& label) {
    const QPointF at(columnX[At(item / 6)], y0 + dy * (item % 6));
    Text(p, QRectF(at.x() + 24, at.y() - 20, 180, 40), label, 16);
    ++item;
    return at;
  };
  auto valence = [](int v) {
    return v == Desirable ? QStringLiteral("desirable") : QStringLiteral("undesirable");
  };
  for (int g = 1; g <= 2; ++g)
    for (int v = 1; v <= 2; ++v) {
      const QPointF at = place(QStringLiteral("%1 %2").arg(QChar(u'A' + g - 1)).arg(valence(v)));
      Figure(p, ui::SmallFigure, at + QPointF(0, 2), 1.3, g, ToQ(palette::Valences[At(v)]));
    }
  for (int v = 1; v <= 2; ++v) {
    const QPointF at = place(QStringLiteral("faded, %1").arg(valence(v)));
    Figure(p, ui::SmallFigure, at + QPointF(0, 2), 1.3, GroupA, ToQ(palette::Faded[At(v)]));
  }
  for (int g = 1; g <= 2; ++g)
    Swatch(p, place(QStringLiteral("evaluation of %1").arg(QChar(u'A' + g - 1))),
           ToQ(palette::Groups[At(g)]));
  Swatch(p, place(QStringLiteral("presented")), ToQ(palette::Presented));
  const QPointF both = place(QStringLiteral("attributed + −"));
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(ToQ(palette::Valences[Desirable]));
  p.drawRect(QRectF(both.x() - 14, both.y() - 12, 14, 24));
  p.setBrush(ToQ(palette::Valences[Undesirable]));
  p.drawRect(QRectF(both.x(), both.y() - 12, 14, 24));
  const QPointF wrong = place(QStringLiteral("recalled wrongly"));
  p.setPen(QPen(Wrong, 2));
  p.setBrush(QColor(255, 235, 210));
  p.drawRect(QRectF(wrong.x() - 13, wrong.y() - 11, 26, 22));
  Text(p, QRectF(wrong.x() - 13, wrong.y() - 11, 26, 22), QStringLiteral("B"), 16, true,
       Qt::AlignCenter, Wrong);
  const QPointF squares = place(QStringLiteral("feature +1, −1, lost"));
  Squares(p, squares - QPointF(17, 5), Features{0, 1, -1, 0}, 1, 3, 10, 1);
}

// The lines of the run's log written up to this step, each with what it means.
constexpr std::array<const char*, 10> LogNotes = {"start",  "phase 1", "phase 2", "phase 3",
                                                  "z of A", "z of B",  "phase 4", "A+ A− B+ B−",
                                                  "end",    ""};
// Lines written by the time each phase is shown; the counts line only once the last behaviour
// has been attributed.
constexpr std::array<std::size_t, PhaseCount> LogLinesBy = {2, 3, 6, 8, 10};

void LogPanel(QPainter& p, const RecordedRun& run, const Step& step) {
  Panel(p, LogBox, QStringLiteral("The log"));
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(14);
  std::size_t written = LogLinesBy[At(static_cast<int>(step.phase))];
  if (step.phase == Phase::CuedRecall && step.shown < run.Behaviours()) --written;
  const std::size_t lines = std::min({run.log.size(), LogNotes.size(), written});
  for (std::size_t i = 0; i < lines; ++i) {
    const double y = LogBox.top() + 36 + 16 * static_cast<double>(i);
    p.setFont(mono);
    p.setPen(Ink);
    p.drawText(QRectF(LogBox.left() + 12, y, 190, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(run.log[i]));
    Text(p, QRectF(LogBox.left() + 200, y, 120, 16), QString::fromUtf8(LogNotes[i]), 13, false,
         Qt::AlignLeft | Qt::AlignVCenter, QColor(90, 90, 110));
  }
}

}  // namespace

QString ZResultLine(int group, double z) {
  const QChar name(u'A' + group - 1);
  const QString judgement = z > 0   ? QStringLiteral("more favourably")
                            : z < 0 ? QStringLiteral("less favourably")
                                    : QStringLiteral("neutrally");
  return QStringLiteral("z of group %1 %2: the perceiver judges %1 %3")
      .arg(name)
      .arg(Number(z))
      .arg(judgement);
}

void PaintStep(QPainter& p, const RecordedRun& run, const Step& step) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.fillRect(QRectF(0, 0, CanvasWidth, CanvasHeight), QColor(244, 245, 250));
  Header(p, step);
  Work(p, run, step);
  EvaluationChart(p, run, step);
  RecallChart(p, run, step);
  Detail(p, run, step);
  Legend(p);
  LogPanel(p, run, step);
  Text(p, SeedBox, QStringLiteral("seed %1").arg(run.seed), 18, true, Qt::AlignCenter, Navy);
}

}  // namespace quillane::lecture
