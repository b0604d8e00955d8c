#include "lecture/lecture_painter.h"

#include <string_view>

#include "lecture/canvas_layout.h"
#include "lecture/detail_panel.h"
#include "lecture/drawing_kit.h"
#include "lecture/legend_and_log.h"
#include "lecture/perceivers_view.h"
#include "lecture/result_charts.h"
#include "lecture/work_area.h"

namespace quillane::lecture {
namespace {

void Header(QPainter& p, const Step& step) {
  double x = 20;
  for (int i = 0; i < PhaseCount; ++i) {
    const auto phase = static_cast<Phase>(i);
    const QRectF chip(x, 12, 250, 42);
    const bool current = phase == step.phase;
    const bool done = static_cast<int>(step.phase) > i;
    p.setPen(Qt::NoPen);
    p.setBrush(current ? Navy : done ? QColor(200, 205, 225) : QColor(235, 235, 240));
    p.drawRoundedRect(chip, 10, 10);
    Text(p, chip, QString::fromUtf8(PhaseTitle(phase).data(), PhaseTitle(phase).size()), MinText,
         current, Qt::AlignCenter, current ? QColor(Qt::white) : Ink);
    x += 262;
  }
  const std::string_view caption = PhaseCaption(step.phase);
  Text(p, QRectF(20, 60, CanvasWidth - 40, 70),
       QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), 24);
}

}  // namespace

QString ZResultLine(int group, double z) {
  const QChar name(u'A' + group - 1);
  const QString judgement = z > 0   ? QStringLiteral("more favourably")
                            : z < 0 ? QStringLiteral("less favourably")
                                    : QStringLiteral("neutrally");
  return QStringLiteral("z of %1 %2: %1 is judged %3").arg(name).arg(Number(z)).arg(judgement);
}

void PaintStep(QPainter& p, const RecordedRun& run, const Perceivers& many, const Step& step,
               const ObservedData* group) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.fillRect(QRectF(0, 0, CanvasWidth, CanvasHeight), QColor(244, 245, 250));
  Header(p, step);
  if (step.phase == Phase::Perceivers) {
    Panel(p, WorkBox, QString());
    PerceiversCharts(p, run, many, group);
    Panel(p, DetailBox, QStringLiteral("Many perceivers"));
    PerceiversDetail(p, run, many, group);
  } else {
    WorkArea(p, run, step);
    DetailPanel(p, run, step);
  }
  // The seed, up to 20 digits, where the panel's title leaves room.
  Text(p, QRectF(DetailBox.left() + 240, DetailBox.top() + 4, DetailBox.width() - 252, 34),
       QStringLiteral("seed %1").arg(run.seed), MinText, true, Qt::AlignRight | Qt::AlignVCenter,
       Navy);
  EvaluationChart(p, run, step);
  RecallChart(p, run, step);
  Legend(p);
  LogPanel(p, run, step);
}

}  // namespace quillane::lecture
