#pragma once

#include <string>

#include "sweep/batch_design.h"

namespace quillane {

// One line saying what a chart shows the results of: the runs and seeds, the parameters set away
// from their defaults and the sweeps, e.g. "Quillane: 1000 runs, seeds 1 to 1000; loss=0.2;
// sweeps exponent 1 to 15 (5 values) x b_desirable 2 to 16 (8 values)".
std::string ChartCaption(const BatchDesign& design);

}  // namespace quillane
