#pragma once

#include <string>
#include <vector>

#include "fit/free_parameters.h"
#include "sweep/batch_design.h"

namespace quillane {

// One line saying what a chart shows the results of: the runs and seeds, the parameters set away
// from their defaults and the sweeps, e.g. "Quillane: 1000 runs, seeds 1 to 1000; loss=0.2;
// sweeps exponent 1 to 15 (5 values) x b_desirable 2 to 16 (8 values)".
std::string ChartCaption(const BatchDesign& design);

// "; free loss 0 to 1, exponent 1 to 9": the priors' ranges, as the captions of fits give them.
std::string FreeRangesText(const std::vector<fit::FreeParameter>& free);

}  // namespace quillane
