#include "quillane/shard.h"

#include "shard/shard_merge.h"

namespace quillane {

Result<BatchState> ReadState(const std::string& path) {
  StateRead read = ReadStateFile(path);
  if (!read.state) return Failed(std::move(read.error));
  return std::move(*read.state);
}

Result<MergedBatch> MergeStates(const std::vector<std::string>& paths) {
  if (paths.empty()) return UsageError("merge needs the state files of the shards");
  ShardMerge merge;
  for (const std::string& path : paths)
    if (std::string error = merge.Add(path); !error.empty()) return Failed(std::move(error));
  if (std::string error = merge.Complete(); !error.empty()) return Failed(std::move(error));
  return MergedBatch{merge.Design(), merge.Program(), merge.Points()};
}

}  // namespace quillane
