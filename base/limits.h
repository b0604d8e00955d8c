#pragma once

#include <algorithm>
#include <cstdint>
#include <thread>

// The limits a request is held to, stated once: the request layer checks them, the engine
// relies on them, and the help texts quote them.
namespace quillane {

// More workers than this gain nothing on any machine the programs target, and each holds chunks
// of runs in memory.
inline constexpr int MaxThreads = 256;

// A fit's data: at most this many participants.
inline constexpr std::uint64_t MaxParticipants = 1000000;
// A fit's particles in each generation.
inline constexpr int MinParticles = 10;
inline constexpr int MaxParticles = 1000000;
// A recovery's simulated data sets.
inline constexpr int MaxRepeats = 1000000;

// The threads asked for, or (for 0) the hardware's, at most MaxThreads.
inline int WorkerThreads(int asked) {
  if (asked > 0) return asked;
  return static_cast<int>(
      std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(MaxThreads)));
}

}  // namespace quillane
