#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_plan.h"

namespace quillane {

// The runs of one chunk, with their log lines when the batch keeps them: the lines of record i
// end at logEnds[i] in log.
struct Chunk {
  std::vector<RunRecord> records;
  std::string log;
  std::vector<std::size_t> logEnds;
};

// Hands chunks from the workers to the one consumer in chunk order. A chunk can be claimed only
// while fewer than `capacity` chunks are claimed and not yet released, so the memory of a batch
// does not grow with its length, and fast workers wait for the consumer.
class ChunkRing {
 public:
  ChunkRing(std::size_t capacity, std::uint64_t chunkCount);

  // Worker side: the next chunk to fill, or nothing once every chunk is claimed or the ring is
  // closed. Waits while the ring is full.
  std::optional<std::uint64_t> Claim();
  Chunk& Slot(std::uint64_t chunk) { return slots_[chunk % slots_.size()]; }
  void Publish(std::uint64_t chunk);

  // A worker that could not go on (out of memory): claims nothing more, and hands the reason on.
  void Fail(std::exception_ptr failure);

  // Consumer side, in chunk order: false when the chunk is not published within the timeout.
  // Throws what a worker failed with.
  bool WaitPublished(std::uint64_t chunk, std::chrono::milliseconds timeout);
  void Release(std::uint64_t chunk);

  // Claims nothing more; wakes every waiting worker.
  void Close();

 private:
  std::mutex mutex_;
  std::condition_variable claimable_;
  std::condition_variable published_;
  std::vector<Chunk> slots_;
  std::vector<char> ready_;
  std::uint64_t chunkCount_;
  std::uint64_t nextClaim_ = 0;
  std::uint64_t released_ = 0;
  bool closed_ = false;
  std::exception_ptr failure_;
};

}  // namespace quillane
