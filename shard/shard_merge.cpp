/*
 * Folds state files one by one into running statistics per point, with the first accepted state as
 * the reference that later ones must match in design, shard count and program. A map from first
 * shard to end records the half-open ranges already taken. Each later file is tested against it
 * before anything is merged, and the closing checks walk the same map for gaps.
 */
#include "shard/shard_merge.h"

#include <iterator>
#include <utility>

#include "base/shown_text.h"

namespace quillane {
namespace {

// Order counts: the same sweeps listed in another order compare as different, at each level of
// linked sweeps.
bool SameSweeps(const std::vector<Sweep>& a, const std::vector<Sweep>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].parameter != b[i].parameter || a[i].values != b[i].values ||
        !SameSweeps(a[i].linked, b[i].linked))
      return false;
  return true;
}

// What differs between the batches of two shards, or "".
std::string DesignDifference(const BatchDesign& a, const BatchDesign& b) {
  if (a.firstSeed != b.firstSeed) return "its first seed differs";
  if (a.runs != b.runs) return "its runs per point differ";
  if (!SameSweeps(a.sweeps, b.sweeps)) return "its sweeps differ";
  if (a.parameters.account != b.parameters.account) return "its account differs";
  if (a.parameters != b.parameters) return "its parameters differ";
  return {};
}

// The upper number is inclusive: index 2 with 3 shards of 8 gives "shards 2 to 4 of 8".
std::string ShardName(Shard shard, std::uint64_t shards = 1) {
  const std::string count = " of " + std::to_string(shard.count);
  if (shards == 1) return "shard " + std::to_string(shard.index) + count;
  return "shards " + std::to_string(shard.index) + " to " +
         std::to_string(shard.index + shards - 1) + count;
}

}  // namespace

// Reads first_, so it needs a state already accepted. Ranges are compared last, since shard
// numbers mean the same only within one design and count.
std::string ShardMerge::Mismatch(const BatchState& state, const std::string& path) const {
  const std::string head =
      ShownPath(path) + ": not a shard of the batch of " + ShownPath(firstPath_) + ": ";
  if (const std::string what = DesignDifference(state.design, first_->design); !what.empty())
    return head + what;
  if (state.shard.count != first_->shard.count)
    return head + "it is " + ShardName(state.shard) + ", that file one of " +
           std::to_string(first_->shard.count);
  if (state.program != first_->program)
    return head + "it was run by " + ShownText(state.program) + ", that file by " +
           ShownText(first_->program) + "; states merge only with states of the same build";
  // The file that holds the nearest shards at or below its first, and the one after.
  const std::uint64_t begin = state.shard.index, end = begin + state.shards;
  // Held ranges are disjoint, so only the nearest one at or below begin can reach into the new
  // range. With [0,3) and [5,6) held, a new [2,4) finds 5, then steps back because 3 > 2. An end
  // equal to begin merely touches.
  auto next = held_.upper_bound(begin);
  if (next != held_.begin() && std::prev(next)->second.end > begin) --next;
  if (next == held_.end() || next->first >= end) return {};
  const std::string& other = next->second.path;
  if (next->first == begin && next->second.end == end)
    return ShownPath(path) + ": " + ShardName(state.shard, state.shards) +
           " is given twice (also " + ShownPath(other) + ")";
  return ShownPath(path) + ": " + ShardName(state.shard, state.shards) + " overlaps " +
         ShardName({next->first, state.shard.count}, next->second.end - next->first) + " of " +
         ShownPath(other);
}

Result<> ShardMerge::Add(const std::string& path) {
  Result<BatchState> read = ReadStateFile(path);
  if (!read) return PassOn(read);
  BatchState& state = *read;
  if (first_) {
    if (std::string error = Mismatch(state, path); !error.empty()) return Failed(std::move(error));
  } else {
    points_.resize(state.design.points.size());
    firstPath_ = path;
  }
  // Merged, not assigned, because the runs of one point may be split between shards.
  for (const PointPart& part : state.points) points_[part.runs.point].Merge(part.stats);
  held_.emplace(state.shard.index, Held{state.shard.index + state.shards, path});
  shardsHeld_ += state.shards;
  // Moved last, since the lines above still read state; its points are dropped first because
  // points_ now holds their statistics.
  if (!first_) {
    state.points.clear();
    first_ = std::move(state);
  }
  return {};
}

std::string ShardMerge::Missing(std::uint64_t from, std::uint64_t to) const {
  constexpr int Named = 5;
  std::string missing;
  int named = 0;
  std::uint64_t absent = 0;
  std::uint64_t k = from;
  // Counts the whole gap by subtraction but names at most five shards, so a huge gap costs no
  // more. With [0,2) and [3,4) held of 10, it names 2, 4, 5, 6, 7 "and 2 more".
  const auto note = [&](std::uint64_t gapEnd) {
    absent += gapEnd - k;
    for (; k < gapEnd && named < Named; ++k) missing += (named++ ? ", " : "") + std::to_string(k);
  };
  for (auto it = held_.lower_bound(from); it != held_.end() && it->first < to; ++it) {
    note(it->first);
    k = it->second.end;
  }
  note(to);
  if (absent == 0) return {};
  if (absent > Named) missing += " and " + std::to_string(absent - Named) + " more";
  return (absent == 1 ? "shard " : "shards ") + missing + " of " +
         std::to_string(first_->shard.count) + (absent == 1 ? " is" : " are") +
         " missing: no state file given has " + (absent == 1 ? "it" : "them");
}

Result<> ShardMerge::Complete() const {
  if (!first_) return Failed("no state files");
  if (std::string missing = Missing(0, first_->shard.count); !missing.empty())
    return Failed(std::move(missing));
  return {};
}

Result<ShardsHeld> ShardMerge::InARow() const {
  if (!first_) return Failed("no state files");
  // Add fills held_ along with first_, so the map is not empty here; as its ranges are disjoint,
  // the last one also has the highest end.
  const std::uint64_t from = held_.begin()->first, to = std::prev(held_.end())->second.end;
  if (std::string missing = Missing(from, to); !missing.empty()) return Failed(std::move(missing));
  return ShardsHeld{{from, first_->shard.count}, to - from};
}

}  // namespace quillane
