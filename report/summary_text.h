#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/batch_statistics.h"
#include "model/model_parameters.h"
#include "sweep/sweep_values.h"

namespace quillane {

// The summary of a batch of one design, as printed on stdout; seeds firstSeed .. lastSeed
// (modulo 2^64). A design other than the standard one is named by the parameters that differ.
std::string SummaryText(const BatchStatistics& stats, const ModelParameters& design,
                        std::uint64_t firstSeed, std::uint64_t lastSeed);

// What the table of a sweep's points starts with: the sweep's size and seeds, the parameters set
// at every point, and the table's header (PointTable); the rows follow.
std::string SweepReportHead(const std::vector<Sweep>& sweeps, const ModelParameters& base,
                            std::size_t points, std::uint64_t runs, std::uint64_t firstSeed,
                            std::uint64_t lastSeed);
// "loss=0.5, fade=4": the account unless it is the default one ("account=NAME" first), and the
// parameters of the account (or of the accounts given: those a sweep runs) that differ from their
// defaults; "" when none do.
std::string ChangedParametersText(const ModelParameters& design);
std::string ChangedParametersText(const ModelParameters& design, AccountSet accounts);

}  // namespace quillane
