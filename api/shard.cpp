#include "quillane/shard.h"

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
  if (Result<> complete = merge.Complete(); !complete) {
    if (scope == MergeOf::WholeBatch) return PassOn(complete);
    const Result<ShardsHeld> held = merge.InARow();
    if (!held)
      return Failed(held.error().message + "; the shards of a merged state must be in a row");
    return MergedBatch{merge.Design(), merge.Program(), merge.Points(), *held};
  }
  return MergedBatch{merge.Design(), merge.Program(), merge.Points(), {}};
}

}  // namespace quillane
