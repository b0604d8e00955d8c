#pragma once

#include <QPainter>

#include "lecture/canvas_layout.h"
#include "lecture/lecture_script.h"
#include "lecture/recorded_run.h"

// The panel under the work area: what the current phase shows, in words and numbers.
namespace quillane::lecture {

void DetailPanel(QPainter& p, const CanvasLayout& layout, const RecordedRun& run, const Step& step);

}  // namespace quillane::lecture
