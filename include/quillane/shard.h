#pragma once

// Shards of a batch: Batch::shard runs piece K of M of its work items; the state a shard leaves
// (its design and the exact statistics of the points it reached) is written by StateWriter as
// the points come, read back by ReadState, and merged with the other shards' states so that the
// statistics are those of the whole batch run at once, to the last bit.
//
//   auto merged = quillane::MergeStates({"s0.json", "s1.json", "s2.json"});
//   if (merged) std::puts(quillane::ReportText(merged->design, merged->points).c_str());

#include <string>
#include <vector>

#include "base/result.h"
#include "batch/batch_statistics.h"
#include "output/byte_sink.h"
#include "shard/state_file.h"
#include "sweep/batch_design.h"

namespace quillane {

// A state file read and checked; the error names the file.
Result<BatchState> ReadState(const std::string& path);

// The states of every shard of one batch, given in any order, merged.
struct MergedBatch {
  BatchDesign design;
  std::string program;  // the program that ran the first state given
  std::vector<BatchStatistics> points;
  // The shards merged: the whole batch (shard 0 of 1), or shards in a row of it.
  ShardsHeld held;

  bool Whole() const { return held.first.count == 1; }
};
// What a merge may end with: only the whole batch, or any shards in a row of it (a stage of a
// merge in stages, whose state merges again later).
enum class MergeOf { WholeBatch, ShardsInARow };
// Fails naming the file that does not fit (or the shards that are missing).
Result<MergedBatch> MergeStates(const std::vector<std::string>& paths,
                                MergeOf scope = MergeOf::WholeBatch);
// The state of what was merged, which merges again later: the statistics of the points the
// merged shards' items reach (every point, for the whole batch).
Result<> WriteMergedState(ByteSink& sink, const MergedBatch& merged);

}  // namespace quillane
