#pragma once

#include <QPainter>

#include "lecture/lecture_script.h"
#include "lecture/recorded_run.h"

// The legend of the lecture canvas, and the run's log as far as the step has come.
namespace quillane::lecture {

void Legend(QPainter& p);
void LogPanel(QPainter& p, const RecordedRun& run, const Step& step);

}  // namespace quillane::lecture
