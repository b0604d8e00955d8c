#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillane/batch.h"
#include "quillane/output.h"

// The files of a batch the lab has run, in quillane-sim's formats. Each writes to the file
// (opened, not yet written) and puts it in place; a failure names the file, and then nothing is
// left under its name.
namespace quillane {

// The per-run CSV of --csv: the batch is run again, as its seeds give the same runs. `written`
// counts the runs written so far (from another thread too); setting `stop` ends the batch, and
// then the file is dropped and the reason says so.
Result<> WriteRunsCsv(OutputFile& file, const Batch& batch, const std::atomic<bool>& stop,
                      std::atomic<std::uint64_t>& written);

// The per-point CSV of --points-csv, from the statistics of every point.
Result<> WritePointsCsv(OutputFile& file, const BatchDesign& design,
                        const std::vector<BatchStatistics>& points);

// Bytes made beforehand, such as a picture of the charts.
Result<> WriteWhole(OutputFile& file, std::string_view bytes);

}  // namespace quillane
