/*
 * Passes chunks through a fixed set of reused slots, with one mutex guarding the bookkeeping. A
 * worker claims a chunk number, fills its slot outside the lock, then publishes it. The consumer
 * waits for that chunk, reads it and releases it, which frees the slot.
 */
#include "batch/chunk_ring.h"

#include <utility>

namespace quillane {

ChunkRing::ChunkRing(std::size_t capacity, std::uint64_t chunkCount)
    : slots_(capacity), ready_(capacity, 0), chunkCount_(chunkCount) {}

std::optional<std::uint64_t> ChunkRing::Claim() {
  std::unique_lock lock(mutex_);
  claimable_.wait(lock, [&] {
    // With 4 slots and 2 chunks released, chunk 5 can be claimed, but chunk 6 must wait for chunk
    // 2's slot.
    return closed_ || nextClaim_ >= chunkCount_ || nextClaim_ < released_ + slots_.size();
  });
  if (closed_ || nextClaim_ >= chunkCount_) return std::nullopt;
  return nextClaim_++;
}

void ChunkRing::Publish(std::uint64_t chunk) {
  {
    std::lock_guard lock(mutex_);
    ready_[chunk % slots_.size()] = 1;
  }
  published_.notify_one();
}

void ChunkRing::Fail(std::exception_ptr failure) {
  {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::move(failure);
    closed_ = true;
  }
  published_.notify_all();
  claimable_.notify_all();
}

bool ChunkRing::WaitPublished(std::uint64_t chunk, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const bool ready = published_.wait_for(
      lock, timeout, [&] { return failure_ || ready_[chunk % slots_.size()] != 0; });
  // A failure is thrown even when the chunk itself is ready.
  if (failure_) std::rethrow_exception(failure_);
  return ready;
}

void ChunkRing::Release(std::uint64_t chunk) {
  {
    std::lock_guard lock(mutex_);
    // Left set, the flag would pass the old contents off as the slot's next chunk.
    ready_[chunk % slots_.size()] = 0;
    released_ = chunk + 1;
  }
  claimable_.notify_all();
}

void ChunkRing::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  claimable_.notify_all();
}

}  // namespace quillane
