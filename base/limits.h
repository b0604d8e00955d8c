#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>

// The limits on what a request may ask for, each stated here once: the request layer checks
// them, a request past one is refused with a usage error before any work, a file is read only
// up to its limit, and the help texts quote them.
namespace quillane {

// More workers than this gain nothing on any machine the programs target, and each holds chunks
// of runs in memory.
inline constexpr int MaxThreads = 256;

// Participants of a fit's data, read or simulated (the data file's rows, --participants).
inline constexpr std::uint64_t MaxParticipants = 1000000;
// A fit's particles in each generation.
inline constexpr int MinParticles = 10;
inline constexpr int MaxParticles = 1000000;
// A recovery's simulated data sets.
inline constexpr int MaxRepeats = 1000000;

// A fit's data file: all of it, one line (a row of many columns) and one field of a line.
inline constexpr std::uint64_t MaxDataFileBytes = std::uint64_t{256} << 20;
inline constexpr std::size_t MaxDataLineBytes = std::size_t{64} << 10;
inline constexpr std::size_t MaxDataFieldBytes = 1024;

// At most this many points in a sweep, all its parameters together.
inline constexpr std::size_t MaxSweepPoints = 10000;
// At most this many dimensions of a sweep (each one parameter, or parameters linked together).
inline constexpr std::size_t MaxSweeps = 4;
// At most this many parameters linked to one swept parameter.
inline constexpr std::size_t MaxLinks = 4;

// An experiment file (TOML), read whole.
inline constexpr std::size_t MaxExperimentBytes = std::size_t{1} << 20;

// The threads asked for, or (for 0) the hardware's, at most MaxThreads.
inline int WorkerThreads(int asked) {
  if (asked > 0) return asked;
  return static_cast<int>(
      std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(MaxThreads)));
}

}  // namespace quillane
