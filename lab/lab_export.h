#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillane/batch.h"
#include "quillane/output.h"
#include "quillane/request.h"

// The files of a batch the lab has run, in quillane-sim's formats, written as the API's jobs
// write them: with the data package beside a CSV, whole or not at all; a failure names the file.
// Setting `stop` gives up, on a reader that never comes too, and leaves nothing.
namespace quillane {

// The per-run CSV of --csv: the batch of `request` is run again, as its seeds give the same runs.
// `written` counts the runs done so far (from another thread too).
Result<> WriteRunsCsv(const Request& request, std::uint64_t firstSeed, const std::string& name,
                      const std::atomic<bool>& stop, std::atomic<std::uint64_t>& written);

// The per-point CSV of --points-csv, from the statistics of every point.
Result<> WritePointsCsv(const Request& request, std::uint64_t firstSeed, const std::string& name,
                        const std::vector<BatchStatistics>& points, const std::atomic<bool>& stop);

// Bytes made beforehand, such as a picture of the charts, to a file opened for them.
Result<> WriteWhole(OutputFile& file, std::string_view bytes);

}  // namespace quillane
