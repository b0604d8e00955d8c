#pragma once

#include <cstdint>
#include <string>

#include "batch/batch_statistics.h"
#include "model/model_parameters.h"

namespace quillane {

// The greatest magnitude of z a state takes: the exact sum holds z^2 < 2^12.
inline constexpr double MaxStateZ = 64;

// Checks what must hold between the statistics of `runs` runs of `design`, as a state holds them,
// so that a state whose numbers contradict each other is refused even when its checksum was made
// to match: the signs and the histogram of z_A add up to the runs and bound its sums; every
// behaviour presented is recalled once per run, so the recall cells of a valence add up to its
// behaviours; the values lie in their ranges; and no sum of squares is below sum^2 / runs.
// Throws StateError naming the field (below `where`) at fault.
void CheckInvariants(const BatchStatistics& stats, std::uint64_t runs,
                     const ModelParameters& design, const std::string& where);

}  // namespace quillane
