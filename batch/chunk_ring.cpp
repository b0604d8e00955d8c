#include "batch/chunk_ring.h"

namespace quillane {

ChunkRing::ChunkRing(std::size_t capacity, std::uint64_t chunkCount)
    : slots_(capacity), ready_(capacity, 0), chunkCount_(chunkCount) {}

std::optional<std::uint64_t> ChunkRing::Claim() {
  std::unique_lock lock(mutex_);
  claimable_.wait(lock, [&] {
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

bool ChunkRing::WaitPublished(std::uint64_t chunk, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return published_.wait_for(lock, timeout, [&] { return ready_[chunk % slots_.size()] != 0; });
}

void ChunkRing::Release(std::uint64_t chunk) {
  {
    std::lock_guard lock(mutex_);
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
