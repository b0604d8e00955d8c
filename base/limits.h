#pragma once

#include <cstddef>
#include <cstdint>

// The limits on what a user's input may ask for, each stated here once: a request past one is
// refused with a usage error before any work, and a file is read only up to its limit.
namespace quillane {

// Participants of a fit's data, read or simulated (the data file's rows, --participants).
inline constexpr std::uint64_t MaxParticipants = 1000000;

// A fit's data file: all of it, one line (a row of many columns) and one field of a line.
inline constexpr std::uint64_t MaxDataFileBytes = std::uint64_t{256} << 20;
inline constexpr std::size_t MaxDataLineBytes = std::size_t{64} << 10;
inline constexpr std::size_t MaxDataFieldBytes = 1024;

// An experiment file (TOML), read whole.
inline constexpr std::size_t MaxExperimentBytes = std::size_t{1} << 20;

}  // namespace quillane
