#pragma once

#include <QPainter>

#include "lecture/canvas_layout.h"
#include "lecture/lecture_script.h"
#include "lecture/recorded_run.h"

// The work area of the lecture canvas: the behaviours seen, the current one, and memory.
namespace quillane::lecture {

// On a narrow canvas the current behaviour is marked in the grids instead of standing between
// them, and the forgetting example and the probe stand where the behaviours seen were.
void WorkArea(QPainter& p, const CanvasLayout& layout, const RecordedRun& run, const Step& step);

}  // namespace quillane::lecture
