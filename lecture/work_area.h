#pragma once

#include <QPainter>

#include "lecture/lecture_script.h"
#include "lecture/recorded_run.h"

// The work area of the lecture canvas: the behaviours seen, the current one, and memory.
namespace quillane::lecture {

void WorkArea(QPainter& p, const RecordedRun& run, const Step& step);

}  // namespace quillane::lecture
