#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "batch/batch_shard.h"
#include "batch/batch_statistics.h"
#include "output/byte_sink.h"
#include "sweep/batch_design.h"

namespace quillane {

// The statistics of one point's runs in a shard.
struct PointPart {
  PointRuns runs;
  BatchStatistics stats;
};

// What a shard of a batch (or a whole batch, shard 0 of 1) leaves to be merged: the batch it
// belongs to, which shard it is, and the exact statistics of every point its work items reach.
// A state merged from shards in a row holds them all: `shards` shards from `shard` on.
struct BatchState {
  std::string program;  // the version of the program that ran it
  BatchDesign design;
  Shard shard;
  std::vector<PointPart> points;  // in point order
  std::uint64_t shards = 1;

  ItemRange Items() const { return ShardItems(design.WorkItems(), shard, shards); }
};

// The engine as a state file names it: "quillane-sim" and EngineVersion(), whichever program or
// front end runs it, so that states merge across front ends of one build and not across builds.
std::string EngineProgram();

// Writes a state file (see state_json.h) as the points come, in point order, holding nothing but
// the running checksum, so that memory does not grow with the points.
class StateWriter {
 public:
  // The state of `shards` shards in a row from `shard` on.
  StateWriter(ByteSink& sink, const BatchDesign& design, Shard shard,
              std::string program = EngineProgram(), std::uint64_t shards = 1);
  // The batch and the shard; call first. Each fails as the sink's Write does.
  Result<> Begin();
  // The statistics of the shard's runs of `point`.
  Result<> Add(std::uint64_t point, const BatchStatistics& stats);
  // The end of the document and its checksum.
  Result<> End();

 private:
  Result<> Put(const std::string& text);

  ByteSink& sink_;
  const BatchDesign& design_;
  Shard shard_;
  std::uint64_t shards_;
  ItemRange items_;
  std::string program_;
  std::uint32_t crc_ = 0;
  bool first_ = true;
};

// Writes a whole state at once.
Result<> WriteState(ByteSink& sink, const BatchState& state);

// The largest state file read. The largest real state, of a sweep of 10,000 points, is about
// 10 MB (8.3 MB at 300 runs a point, the numbers growing a little longer with more runs); a larger
// file is refused before it is parsed, which bounds the memory merge takes for any file.
inline constexpr std::size_t MaxStateBytes = std::size_t{32} << 20;

// A state file read and checked, or the one-line reason it cannot be used, naming the file.
Result<BatchState> ReadStateFile(const std::string& path);

}  // namespace quillane
