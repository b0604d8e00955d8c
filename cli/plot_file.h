#pragma once

#include <string>
#include <vector>

#include "batch/batch_statistics.h"
#include "output/output_file.h"
#include "sweep/batch_design.h"

namespace quillane {

// Draws the charts of a batch, from the complete statistics of its points, into `file` (opened for
// the name `target`, not yet written), which the caller puts in place: "" on success, else the
// reason.
std::string WritePlot(OutputFile& file, const std::string& target, const BatchDesign& design,
                      const std::vector<BatchStatistics>& points);

}  // namespace quillane
