/*
 * Paints one whole frame of the lecture, from the background up. The header shows the phases as a
 * row of chips with the current caption below; the middle then depends on the phase, and the
 * charts, legend and log follow in every phase. Later parts are painted over earlier ones, so
 * frames and backgrounds have to come before what stands on them.
 */
#include "lecture/lecture_painter.h"

#include <QFontMetricsF>
#include <array>
#include <string_view>

#include "lecture/detail_panel.h"
#include "lecture/drawing_kit.h"
#include "lecture/legend_and_log.h"
#include "lecture/perceivers_view.h"
#include "lecture/result_charts.h"
#include "lecture/work_area.h"

namespace quillane::lecture {
namespace {

QString Title(Phase phase) {
  const std::string_view title = PhaseTitle(phase);
  return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// The phases' chips: of one width where the longest title fits it, else each as wide as its
// title and an equal share of the room left.
std::array<double, PhaseCount> ChipWidths(double room) {
  // Titles are measured in bold, the current chip's weight, so the widths stay the same as the
  // lecture moves on.
  const QFontMetricsF metrics(Font(MinText, true));
  std::array<double, PhaseCount> width{};
  double sum = 0, widest = 0;
  for (int i = 0; i < PhaseCount; ++i) {
    width[At(i)] = metrics.horizontalAdvance(Title(static_cast<Phase>(i))) + 16;
    sum += width[At(i)];
    widest = std::max(widest, width[At(i)]);
  }
  // Both cases fill the room exactly. With 1200 to share and a widest title of 180, six chips take
  // 200 each. With a widest of 250 and a sum of 1080, each gets its own width plus 20. A sum above
  // the room makes the share negative, and the chips shrink.
  for (double& w : width)
    w = widest * PhaseCount <= room ? room / PhaseCount : w + (room - sum) / PhaseCount;
  return width;
}

void Header(QPainter& p, const CanvasLayout& l, const Step& step) {
  constexpr double gap = 12;
  // The room is the canvas less a margin of 20 on each side and the gaps between neighbouring
  // chips.
  const std::array<double, PhaseCount> widths = ChipWidths(l.width - 40 - gap * (PhaseCount - 1));
  double x = 20;
  for (int i = 0; i < PhaseCount; ++i) {
    const auto phase = static_cast<Phase>(i);
    const QRectF chip(x, 12, widths[At(i)], 42);
    const bool current = phase == step.phase;
    // This relies on the enum listing the phases in lecture order.
    const bool done = static_cast<int>(step.phase) > i;
    p.setPen(Qt::NoPen);
    p.setBrush(current ? Navy : done ? QColor(200, 205, 225) : QColor(235, 235, 240));
    p.drawRoundedRect(chip, 10, 10);
    Text(p, chip, Title(phase), MinText, current, Qt::AlignCenter,
         current ? QColor(Qt::white) : Ink);
    x += widths[At(i)] + gap;
  }
  const std::string_view caption = PhaseCaption(step.phase);
  Text(p, QRectF(20, 60, l.width - 40, 70),
       QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), 24);
}

}  // namespace

QString ZResultLine(int group, double z) {
  // Groups count from 1: 1 gives A, 2 gives B.
  const QChar name(u'A' + group - 1);
  // The sign of the unrounded z picks the words, while the number is printed with two decimals.
  const QString judgement = z > 0   ? QStringLiteral("more favourably")
                            : z < 0 ? QStringLiteral("less favourably")
                                    : QStringLiteral("neutrally");
  return QStringLiteral("z of %1 %2: %1 is judged %3").arg(name).arg(Number(z)).arg(judgement);
}

void PaintStep(QPainter& p, const CanvasLayout& l, const RecordedRun& run, const Perceivers& many,
               const Step& step, const ObservedData* group) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.fillRect(l.Canvas(), QColor(244, 245, 250));
  Header(p, l, step);
  // Only this phase draws from the batch and the class; the others need just the run and the step.
  if (step.phase == Phase::Perceivers) {
    // An empty title leaves only the frame, which has to be there before the charts are drawn on
    // it.
    Panel(p, l.work, QString());
    PerceiversCharts(p, l, run, many, group);
    Panel(p, l.detail, QStringLiteral("Many perceivers"));
    PerceiversDetail(p, l, run, many, group);
  } else {
    WorkArea(p, l, run, step);
    DetailPanel(p, l, run, step);
  }
  // The seed, up to 20 digits, where the panel's title leaves room.
  Text(p, QRectF(l.detail.left() + 240, l.detail.top() + 4, l.detail.width() - 252, 34),
       QStringLiteral("seed %1").arg(run.seed), MinText, true, Qt::AlignRight | Qt::AlignVCenter,
       Navy);
  EvaluationChart(p, l.evaluation, run, step);
  RecallChart(p, l.recall, run, step);
  Legend(p, l, step.phase);
  LogPanel(p, l.log, run, step);
}

}  // namespace quillane::lecture
