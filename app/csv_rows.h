#pragma once

#include <cstddef>
#include <string_view>

#include "run/batch_plan.h"

namespace quillane {

inline constexpr std::string_view CsvHeader =
    "run,seed,z_a,z_b,a_desirable,a_undesirable,b_desirable,b_undesirable,faded\n";

// Room for the longest row: two 20-digit numbers, two doubles, five small numbers.
inline constexpr std::size_t CsvRowCapacity = 160;

// Writes the run's row, ended by a newline, into out and returns its length. The z scores are
// the shortest decimal form that reads back to the same double, always with '.'.
std::size_t FormatCsvRow(const RunRecord& run, char* out);

}  // namespace quillane
