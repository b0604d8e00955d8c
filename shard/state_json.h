#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "batch/batch_shard.h"
#include "batch/batch_statistics.h"
#include "sweep/batch_design.h"

namespace quillane {

// The parts of a state file, to JSON and back. A state file is one JSON object:
//   "format", "format_version": what it is;
//   "program": the engine that ran it, its version and the commit it was built from (the same
//            from every front end: states merge only with states of the same build);
//   "batch": the account that ran it ("account", left out for the exemplar account, which states
//            written before there were other accounts mean), the parameters of every point that
//            the account uses (each as text that reads back to the same value), the sweeps with
//            their values, the number of points, the first seed and the runs per point;
//   "shard": index and count, and the work items [first_item, end_item) it ran; a state merged
//            from several shards in a row adds "shards", their number, from index on;
//   "statistics": per point that the shard's items reach, in point order, the point, its runs
//            [first_run, first_run + runs) and their statistics as exact integers: counts, the
//            fixed-point sums as two's-complement 64-bit words (least significant first), the
//            z_A histogram from its first non-empty bin to its last;
//   "crc32": the CRC-32 of the object without it, as nlohmann::json dumps it compactly (members
//            sorted by name), so that an edited or damaged file is known.
using Json = nlohmann::json;

inline constexpr std::string_view StateFormat = "quillane-sim state";
inline constexpr std::uint64_t StateFormatVersion = 1;
inline constexpr std::string_view ChecksumKey = "crc32";

// What is wrong with a state file's contents: where, and what.
class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Json DesignJson(const BatchDesign& design);
Json ShardJson(ShardsHeld held, ItemRange items);
Json PointJson(const PointRuns& runs, const BatchStatistics& stats);

// Each reads and checks its part (types, ranges, sizes, consistency) or throws StateError.
BatchDesign ReadDesign(const Json& batch);
ShardsHeld ReadShard(const Json& shard, const BatchDesign& design);
BatchStatistics ReadPoint(const Json& point, const PointRuns& expected, const BatchDesign& design,
                          const std::string& where);

// CRC-32 of `text` continued from `crc` (0 to start).
std::uint32_t Crc32(std::uint32_t crc, std::string_view text);

}  // namespace quillane
