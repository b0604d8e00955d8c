/*
 * Reads the state files of shards, merges them and writes a merged state back out. MergeStates
 * collects the files in a ShardMerge, and WriteMergedState takes the MergedBatch it returns.
 */
#include "quillane/shard.h"

#include "batch/batch_shard.h"
#include "shard/shard_merge.h"

namespace quillane {

Result<BatchState> ReadState(const std::string& path) {
  return ReadStateFile(path);
}

Result<MergedBatch> MergeStates(const std::vector<std::string>& paths, MergeOf scope) {
  if (paths.empty()) return UsageError("merge needs the state files of the shards");
  ShardMerge merge;
  for (const std::string& path : paths)
    if (Result<> added = merge.Add(path); !added) return PassOn(added);
  // An incomplete merge is an error for WholeBatch; otherwise it passes if the shards are in a
  // row, and `held` records which they are.
  if (Result<> complete = merge.Complete(); !complete) {
    if (scope == MergeOf::WholeBatch) return PassOn(complete);
    const Result<ShardsHeld> held = merge.InARow();
    if (!held)
      return Failed(held.error().message + "; the shards of a merged state must be in a row");
    return MergedBatch{merge.Design(), merge.Program(), merge.Points(), *held};
  }
  return MergedBatch{merge.Design(), merge.Program(), merge.Points(), {}};
}

Result<> WriteMergedState(ByteSink& sink, const MergedBatch& merged) {
  const BatchDesign& design = merged.design;
  const ShardsHeld& held = merged.held;
  StateWriter writer(sink, design, held.first, merged.program, held.shards);
  if (Result<> begun = writer.Begin(); !begun) return begun;
  const ItemRange items = ShardItems(design.WorkItems(), held.first, held.shards);
  // Shards that hold no work items have no first point to ask for, so the state is written with
  // Begin and End alone.
  if (items.Size() > 0)
    for (std::uint64_t p = FirstPoint(items, design.runs); p < EndPoint(items, design.runs); ++p)
      if (Result<> added = writer.Add(p, merged.points[p]); !added) return added;
  return writer.End();
}

}  // namespace quillane
