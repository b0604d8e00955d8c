#pragma once

#include <QString>
#include <span>
#include <vector>

#include "quillane/batch.h"
#include "quillane/charts.h"
#include "quillane/fit.h"

class QCustomPlot;

namespace quillane {

// A class that took part, set against the lab's batch as the lecture view sets it against its
// perceivers: marked on the charts DrawCharts laid out for the batch (`maps` the measures of a
// sweep's panels) and said in a line. Only where the class answered the design of every point:
// the same presented counts.
struct LabClass {
  ObservedData data;
  ModelParameters design;  // the design its rows were read for
};

// Whether the class answered the design the point runs.
bool ClassFits(const LabClass& group, const ModelParameters& point);

// On a batch of one design, the class's mean count of each category beside the mean recalled; on
// a sweep of one parameter, the class's share of the undesirable behaviours given to B and its
// mean phi as lines across those measures' panels. Nothing on other charts.
void DrawClass(QCustomPlot& plot, const LabClass& group, const std::vector<Sweep>& sweeps,
               std::span<const SweepMeasure> maps);

// "Class (24): B given 3.5 of the 12 undesirable behaviours (29 %; the model 33 %), mean phi 0.12
// (the model 0.08)": the model's figures those of `model` (a batch of one design) when given.
QString ClassLine(const LabClass& group, const BatchStatistics* model);

}  // namespace quillane
