#include "lecture/legend_and_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lecture/canvas_layout.h"
#include "lecture/drawing_kit.h"

namespace quillane::lecture {
namespace {

void Swatch(QPainter& p, QPointF at, QColor color) {
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(color);
  p.drawRect(QRectF(at.x() - 14, at.y() - 12, 28, 24));
}

// The lines of the run's log written up to this step, each with what it means.
constexpr std::array<const char*, 10> LogNotes = {"start",  "phase 1", "phase 2", "phase 3",
                                                  "z of A", "z of B",  "phase 4", "A+ A− B+ B−",
                                                  "end",    ""};
// Lines written by the time each phase is shown; the counts line only once the last behaviour
// has been attributed.
constexpr std::array<std::size_t, PhaseCount> LogLinesBy = {2, 3, 6, 8, 10};

}  // namespace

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

}  // namespace quillane::lecture
