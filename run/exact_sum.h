#pragma once

#include <array>
#include <cstdint>

namespace quillane {

// A sum of doubles held exactly, so that it does not depend on the order or the grouping of the
// additions: a fixed-point number in 64-bit words, wide enough for 2^64 doubles of magnitude
// below 2^12 down to the smallest subnormal, each added in without rounding. Read, it is the
// double nearest to the exact sum (ties to even).
class ExactSum {
 public:
  // Magnitudes the sum takes: |x| < 2^MaxExponent.
  static constexpr int MaxExponent = 12;

  void Add(double x);
  void Merge(const ExactSum& other);
  double Value() const;

  bool operator==(const ExactSum&) const = default;

 private:
  // Bit i of the two's-complement number stands for 2^(i - 1074); the top bit is the sign.
  static constexpr int Words = 18;
  void AddShifted(std::uint64_t mantissa, int shift, bool negative);
  bool Negative() const { return (words_[Words - 1] >> 63) != 0; }

  std::array<std::uint64_t, Words> words_{};
};

// A sum of whole numbers held exactly, with the interface of ExactSum.
class WholeSum {
 public:
  void Add(std::int64_t x) { sum_ += x; }
  void Merge(const WholeSum& other) { sum_ += other.sum_; }
  double Value() const { return static_cast<double>(sum_); }  // correctly rounded

  bool operator==(const WholeSum&) const = default;

 private:
  __extension__ using Wide = __int128;
  Wide sum_ = 0;
};

}  // namespace quillane
