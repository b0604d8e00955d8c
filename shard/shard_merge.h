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
// batch run at once, whatever the number of shards and of threads that ran them.
class ShardMerge {
 public:
  // Reads the state file and merges it in: "" when it fits, else why not, naming the file (and
  // the file it clashes with). A file that does not fit changes nothing.
  std::string Add(const std::string& path);
  // Once every file is in: "" when the shards make the whole batch, else which are missing.
  std::string Complete() const;

  // The batch (valid after the first Add that fitted).
  const BatchDesign& Design() const { return first_->design; }
  const std::string& Program() const { return first_->program; }
  // The merged statistics of every point.
  const std::vector<BatchStatistics>& Points() const { return points_; }

 private:
  std::string Mismatch(const BatchState& state, const std::string& path) const;

  std::optional<BatchState> first_;  // its design and shard; its points are merged into points_
  std::string firstPath_;
  std::map<std::uint64_t, std::string> pathOfShard_;
  std::vector<BatchStatistics> points_;
};

}  // namespace quillane
