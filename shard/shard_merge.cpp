#include "shard/shard_merge.h"

#include <utility>

#include "base/shown_text.h"

namespace quillane {
namespace {

bool SameSweeps(const std::vector<Sweep>& a, const std::vector<Sweep>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].parameter != b[i].parameter || a[i].values != b[i].values) return false;
  return true;
}

// What differs between the batches of two shards, or "".
std::string DesignDifference(const BatchDesign& a, const BatchDesign& b) {
  if (a.firstSeed != b.firstSeed) return "its first seed differs";
  if (a.runs != b.runs) return "its runs per point differ";
  if (!SameSweeps(a.sweeps, b.sweeps)) return "its sweeps differ";
  if (a.parameters != b.parameters) return "its parameters differ";
  return {};
}

std::string ShardName(Shard shard) {
  return "shard " + std::to_string(shard.index) + " of " + std::to_string(shard.count);
}

}  // namespace

std::string ShardMerge::Mismatch(const BatchState& state, const std::string& path) const {
  const std::string head =
      ShownPath(path) + ": not a shard of the batch of " + ShownPath(firstPath_) + ": ";
  if (const std::string what = DesignDifference(state.design, first_->design); !what.empty())
    return head + what;
  if (state.shard.count != first_->shard.count)
    return head + "it is " + ShardName(state.shard) + ", that file one of " +
           std::to_string(first_->shard.count);
  if (state.program != first_->program)
    return head + "written by " + ShownText(state.program) + ", that file by " +
           ShownText(first_->program);
  if (const auto it = pathOfShard_.find(state.shard.index); it != pathOfShard_.end())
    return ShownPath(path) + ": " + ShardName(state.shard) + " is given twice (also " +
           ShownPath(it->second) + ")";
  return {};
}

std::string ShardMerge::Add(const std::string& path) {
  StateRead read = ReadStateFile(path);
  if (!read.state) return read.error;
  BatchState& state = *read.state;
  if (first_) {
    if (std::string error = Mismatch(state, path); !error.empty()) return error;
  } else {
    points_.resize(state.design.points.size());
    firstPath_ = path;
  }
  for (const PointPart& part : state.points) points_[part.runs.point].Merge(part.stats);
  pathOfShard_.emplace(state.shard.index, path);
  if (!first_) {
    state.points.clear();
    first_ = std::move(state);
  }
  return {};
}

std::string ShardMerge::Complete() const {
  if (!first_) return "no state files";
  const std::uint64_t count = first_->shard.count;
  if (pathOfShard_.size() == count) return {};
  constexpr int Named = 5;
  std::string missing;
  int named = 0;
  for (std::uint64_t k = 0; k < count && named < Named; ++k)
    if (!pathOfShard_.contains(k)) missing += (named++ ? ", " : "") + std::to_string(k);
  const std::uint64_t absent = count - pathOfShard_.size();
  if (absent > Named) missing += " and " + std::to_string(absent - Named) + " more";
  return (absent == 1 ? "shard " : "shards ") + missing + " of " + std::to_string(count) +
         (absent == 1 ? " is" : " are") + " missing: no state file given has " +
         (absent == 1 ? "it" : "them");
}

}  // namespace quillane
