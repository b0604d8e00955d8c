#pragma once

#include <cstdint>
#include <string>

#include "run/batch_statistics.h"

namespace quillane {

// The summary of a batch, as printed on stdout; seeds firstSeed .. lastSeed (modulo 2^64).
std::string SummaryText(const BatchStatistics& stats, std::uint64_t firstSeed,
                        std::uint64_t lastSeed);

}  // namespace quillane
