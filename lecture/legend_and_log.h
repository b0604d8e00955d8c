#pragma once

#include <QPainter>

#include "lecture/canvas_layout.h"
#include "lecture/lecture_script.h"
#include "lecture/recorded_run.h"

// The legend of the lecture canvas, and the run's log as far as the step has come.
namespace quillane::lecture {

// All of it where the layout has room, else what the phase shows.
void Legend(QPainter& p, const CanvasLayout& layout, Phase phase);
void LogPanel(QPainter& p, const QRectF& box, const RecordedRun& run, const Step& step);

}  // namespace quillane::lecture
