/*
 * Mixes clock ticks with 64 bits from random_device through SplitMix64, then drops 11 bits to stay
 * below ClockSeedLimit.
 */
#include "model/random_source.h"

#include <chrono>
#include <random>

namespace quillane {

std::uint64_t ClockSeed() {
  const auto ticks = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  std::random_device device;
  const std::uint64_t hardware = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  return SplitMix64(ticks ^ hardware).Next() >> 11;  // the top 53 bits
}

}  // namespace quillane
