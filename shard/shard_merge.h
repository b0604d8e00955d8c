#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_statistics.h"
#include "shard/state_file.h"

namespace quillane {

// Gathers the states of the shards of one batch, given in any order, and merges their statistics
// point by point. Every statistic is held exactly, so the merged statistics are those of the
// batch run at once, whatever the number of shards and of threads that ran them. A state may hold
// several shards in a row, merged before: shards can be merged in stages, as a tree.
class ShardMerge {
 public:
  // Reads the state file and merges it in, or fails saying why not, naming the file (and the
  // file it clashes with). A file that does not fit changes nothing.
  Result<> Add(const std::string& path);
  // Once every file is in: whether the shards make the whole batch; the error says which are
  // missing.
  Result<> Complete() const;
  // The shards given, when they are shards in a row of the batch: the first and how many; the
  // error says which are missing between them.
  Result<ShardsHeld> InARow() const;

  // The batch (valid after the first Add that fitted).
  const BatchDesign& Design() const { return first_->design; }
  const std::string& Program() const { return first_->program; }
  // The merged statistics of every point.
  const std::vector<BatchStatistics>& Points() const { return points_; }

 private:
  struct Held {
    std::uint64_t end;  // one past the last shard of the file
    std::string path;
  };

  std::string Mismatch(const BatchState& state, const std::string& path) const;
  // The shards of [from, to) that no file holds, named, or "".
  std::string Missing(std::uint64_t from, std::uint64_t to) const;

  std::optional<BatchState> first_;  // its design and shard; its points are merged into points_
  std::string firstPath_;
  std::map<std::uint64_t, Held> held_;  // by the first shard of each file
  std::uint64_t shardsHeld_ = 0;
  std::vector<BatchStatistics> points_;
};

}  // namespace quillane
