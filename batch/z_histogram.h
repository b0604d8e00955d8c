#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace quillane {

// Counts of z in bins of width 1/8 on [-20, 20); values outside fall into the end bins (z is held
// below 18.72 in magnitude, so none do). Fixed bins, so that merged batches give the same counts.
struct ZHistogram {
  static constexpr int BinsPerUnit = 8;
  static constexpr int Low = -20;
  static constexpr int High = 20;
  static constexpr int Bins = (High - Low) * BinsPerUnit;

  std::array<std::uint64_t, Bins> counts{};

  // z * 8 is exact, so the bin is decided without rounding.
  static int BinOf(double z) {
    const double bin = std::floor(z * BinsPerUnit) - Low * BinsPerUnit;
    return static_cast<int>(std::clamp(bin, 0.0, Bins - 1.0));
  }
  // The least z of the bin.
  static double BinLow(int bin) { return Low + static_cast<double>(bin) / BinsPerUnit; }
  void Add(double z) { ++counts[static_cast<std::size_t>(BinOf(z))]; }
  void Merge(const ZHistogram& other) {
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += other.counts[i];
  }
  bool operator==(const ZHistogram&) const = default;
};

}  // namespace quillane
