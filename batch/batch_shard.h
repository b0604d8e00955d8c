#pragma once

#include <cstdint>

#include "batch/batch_plan.h"

namespace quillane {

// Piece `index` of `count` pieces of a batch.
struct Shard {
  std::uint64_t index = 0;
  std::uint64_t count = 1;

  bool operator==(const Shard&) const = default;
};

// The work items of a shard. The batch is the flat sequence of its T work items, point after
// point (item w is run w mod runs of point w div runs); shard K of M takes the items from
// floor(K * T / M) up to floor((K + 1) * T / M). So the shards are contiguous, in order, differ in
// size by one at most, and together take every item once; a shard of a batch with fewer items
// than shards may be empty.
ItemRange ShardItems(std::uint64_t totalItems, Shard shard);
// Shards in a row: `shards` of them from `first` on (1 <= shards <= count - index), as a state
// merged from several shards holds them.
struct ShardsHeld {
  Shard first;
  std::uint64_t shards = 1;
};

// The work items of `shards` consecutive shards from `first` on.
ItemRange ShardItems(std::uint64_t totalItems, Shard first, std::uint64_t shards);

// The runs of one point that fall in a range of items: runs [firstRun, endRun) of `point`.
struct PointRuns {
  std::uint64_t point = 0;
  std::uint64_t firstRun = 0;
  std::uint64_t endRun = 0;

  std::uint64_t Runs() const { return endRun - firstRun; }
};

// The part of `point`'s runs in `items`, empty when the range misses the point.
PointRuns RunsOfPoint(ItemRange items, std::uint64_t runsPerPoint, std::uint64_t point);
// The first point and one past the last point that the (non-empty) range reaches.
std::uint64_t FirstPoint(ItemRange items, std::uint64_t runsPerPoint);
std::uint64_t EndPoint(ItemRange items, std::uint64_t runsPerPoint);

}  // namespace quillane
