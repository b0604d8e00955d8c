#pragma once

#include <QPainter>
#include <QString>

#include "lecture/canvas_layout.h"
#include "lecture/lecture_script.h"
#include "lecture/perceivers.h"
#include "lecture/recorded_run.h"

// Draws a lecture step of a recorded run on a logical canvas laid out by `layout`, from the run,
// the batch of many perceivers beside it (and a class that took part, when one did) and the
// step alone: the same step always gives the same picture.
namespace quillane::lecture {

void PaintStep(QPainter& painter, const CanvasLayout& layout, const RecordedRun& run,
               const Perceivers& many, const Step& step, const ObservedData* group = nullptr);

// "z of A 0.89: A is judged more favourably".
QString ZResultLine(int group, double z);

}  // namespace quillane::lecture
