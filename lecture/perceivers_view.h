#pragma once

#include <QPainter>

#include "lecture/canvas_layout.h"
#include "lecture/perceivers.h"
#include "lecture/recorded_run.h"

// The step of many perceivers: the distributions of z of A and of the undesirable behaviours
// recall gave B over the batch, the run on screen marked on each, and the batch in a sentence.
namespace quillane::lecture {

// In the work area; a class that took part marked beside the run.
void PerceiversCharts(QPainter& p, const CanvasLayout& layout, const RecordedRun& run,
                      const Perceivers& many, const ObservedData* group);
// In the panel under it.
void PerceiversDetail(QPainter& p, const CanvasLayout& layout, const RecordedRun& run,
                      const Perceivers& many, const ObservedData* group);

// Bin of z in the chart of z of A: ZBins bins of ZBinWidth from ZLowest; values beyond either
// end fall into the end bins.
inline constexpr int ZBins = 24;
inline constexpr double ZLowest = -2.5, ZBinWidth = 0.25;
int ZBin(double z);

}  // namespace quillane::lecture
