#pragma once

#include <QPainter>

#include "lecture/lecture_script.h"
#include "lecture/recorded_run.h"

// The two charts of the lecture canvas, evaluation and cued recall.
namespace quillane::lecture {

void EvaluationChart(QPainter& p, const QRectF& box, const RecordedRun& run, const Step& step);
void RecallChart(QPainter& p, const QRectF& box, const RecordedRun& run, const Step& step);
// Attributions of the behaviours shown so far, by group and valence.
RecallCounts AttributedSoFar(const RecordedRun& run, const Step& step);

}  // namespace quillane::lecture
