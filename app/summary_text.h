#pragma once

#include <cstdint>
#include <string>

#include "model/model_parameters.h"
#include "run/batch_statistics.h"

namespace quillane {

// The summary of a batch of one design, as printed on stdout; seeds firstSeed .. lastSeed
// (modulo 2^64). A design other than the standard one is named by the parameters that differ.
std::string SummaryText(const BatchStatistics& stats, const ModelParameters& design,
                        std::uint64_t firstSeed, std::uint64_t lastSeed);

// "loss=0.5, fade=4": the parameters that differ from their defaults, "" when none do.
std::string ChangedParametersText(const ModelParameters& design);

}  // namespace quillane
