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

// What the lines of the run's log that are numbers mean, beside them.
constexpr std::array<const char*, 10> LogNotes = {"",        "", "",          "", " z of A",
                                                  " z of B", "", " A+A−B+B−", "", ""};
// Lines written by the time each phase is shown; the counts line only once the last behaviour
// has been attributed.
constexpr std::array<std::size_t, PhaseCount> LogLinesBy = {2, 3, 6, 8, 10, 10};

}  // namespace

void Legend(QPainter& p) {
  Panel(p, LegendBox, QStringLiteral("Legend"));
  const double x0 = LegendBox.left() + 26, y0 = LegendBox.top() + 58, dy = 41;
  const std::array<double, 2> columnX = {x0, x0 + 218};
  int item = 0;
  auto place = [&](const QString& label) {
    const QPointF at(columnX[At(item / 6)], y0 + dy * (item % 6));
    Text(p, QRectF(at.x() + 22, at.y() - 20, 196, 40), label, MinText);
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
  // Both valences faded side by side: the label says what pale means.
  const QPointF faded = place(QStringLiteral("    faded"));
  for (int v = 1; v <= 2; ++v)
    Figure(p, ui::SmallFigure, faded + QPointF(20 * (v - 1), 2), 1.3, GroupA,
           ValenceColor(v, true));
  ++item;  // the second column starts with the charts' colours
  for (int g = 1; g <= 2; ++g)
    Swatch(p, place(QStringLiteral("z of %1").arg(QChar(u'A' + g - 1))),
           ToQ(palette::Groups[At(g)]));
  Swatch(p, place(QStringLiteral("presented")), ToQ(palette::Presented));
  const QPointF both = place(QStringLiteral("attributed"));
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(ToQ(palette::Valences[Desirable]));
  p.drawRect(QRectF(both.x() - 14, both.y() - 12, 14, 24));
  p.setBrush(ToQ(palette::Valences[Undesirable]));
  p.drawRect(QRectF(both.x(), both.y() - 12, 14, 24));
  const QPointF wrong = place(QStringLiteral("wrong group"));
  p.setPen(QPen(Wrong, 2));
  p.setBrush(QColor(255, 235, 210));
  p.drawRect(QRectF(wrong.x() - 13, wrong.y() - 11, 26, 22));
  Text(p, QRectF(wrong.x() - 13, wrong.y() - 11, 26, 22), QStringLiteral("B"), MinText, true,
       Qt::AlignCenter, Wrong);
  const QPointF squares = place(QStringLiteral("+1, −1, lost"));
  Squares(p, squares - QPointF(17, 5), Features{0, 1, -1, 0}, 1, 3, 10, 1);
}

void LogPanel(QPainter& p, const RecordedRun& run, const Step& step) {
  Panel(p, LogBox, QStringLiteral("The log"));
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(MinText);
  std::size_t written = LogLinesBy[At(static_cast<int>(step.phase))];
  if (step.phase == Phase::CuedRecall && step.shown < run.Behaviours()) --written;
  const std::size_t lines = std::min({run.log.size(), LogNotes.size(), written});
  const double pitch = (LogBox.height() - 40) / static_cast<double>(LogNotes.size());
  for (std::size_t i = 0; i < lines; ++i) {
    const QRectF line(LogBox.left() + 10, LogBox.top() + 38 + pitch * static_cast<double>(i),
                      LogBox.width() - 14, pitch);
    const QString text = QString::fromStdString(run.log[i]);
    p.setFont(mono);
    p.setPen(Ink);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
    p.setPen(QColor(90, 90, 110));
    p.drawText(line.adjusted(p.fontMetrics().horizontalAdvance(text), 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(LogNotes[i]));
  }
}

}  // namespace quillane::lecture
