/*
 * Splits a batch's work items into shards by integer arithmetic and maps item ranges back to
 * points and runs.
 */
#include "batch/batch_shard.h"

#include <algorithm>

namespace quillane {
namespace {

__extension__ using Wide = unsigned __int128;

// floor(k * total / count) without overflow: the product needs 128 bits.
std::uint64_t Boundary(std::uint64_t total, std::uint64_t k, std::uint64_t count) {
  return static_cast<std::uint64_t>(Wide{total} * k / count);
}

}  // namespace

// One shard's end is the next one's start: 10 items in 3 shards split at 0, 3, 6 and 10.
ItemRange ShardItems(std::uint64_t totalItems, Shard shard) {
  return {Boundary(totalItems, shard.index, shard.count),
          Boundary(totalItems, shard.index + 1, shard.count)};
}

ItemRange ShardItems(std::uint64_t totalItems, Shard first, std::uint64_t shards) {
  return {Boundary(totalItems, first.index, first.count),
          Boundary(totalItems, first.index + shards, first.count)};
}

PointRuns RunsOfPoint(ItemRange items, std::uint64_t runsPerPoint, std::uint64_t point) {
  const std::uint64_t start = point * runsPerPoint;
  // Clamping to the point's own items turns [5, 12) at 4 runs per point into runs [1, 4) of point
  // 1.
  const std::uint64_t first = std::clamp(items.begin, start, start + runsPerPoint) - start;
  const std::uint64_t end = std::clamp(items.end, start, start + runsPerPoint) - start;
  return {point, first, end};
}

std::uint64_t FirstPoint(ItemRange items, std::uint64_t runsPerPoint) {
  return items.begin / runsPerPoint;
}

std::uint64_t EndPoint(ItemRange items, std::uint64_t runsPerPoint) {
  // The last item is end - 1, so [5, 12) at 4 runs per point gives 3, not 4.
  return (items.end - 1) / runsPerPoint + 1;
}

}  // namespace quillane
