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
  // Bit i of the two's-complement number stands for 2^(i - 1074); the top bit is the sign.
  static constexpr int Words = 18;
  using Bits = std::array<std::uint64_t, Words>;  // least significant word first

  void Add(double x);
  void Merge(const ExactSum& other);
  double Value() const;

  // The number itself, to be stored and read back.
  const Bits& ToBits() const { return words_; }
  static ExactSum FromBits(const Bits& bits) {
    ExactSum sum;
    sum.words_ = bits;
    return sum;
  }

  bool operator==(const ExactSum&) const = default;

 private:
  void AddShifted(std::uint64_t mantissa, int shift, bool negative);
  bool Negative() const { return (words_[Words - 1] >> 63) != 0; }

  Bits words_{};
};

// A sum of whole numbers held exactly, with the interface of ExactSum.
class WholeSum {
 public:
  void Add(std::int64_t x) { sum_ += x; }
  void Merge(const WholeSum& other) { sum_ += other.sum_; }
  double Value() const { return static_cast<double>(sum_); }  // correctly rounded

  // The 128-bit two's-complement number, least significant word first.
  using Bits = std::array<std::uint64_t, 2>;
  Bits ToBits() const {
    const auto bits = static_cast<UnsignedWide>(sum_);
    return {static_cast<std::uint64_t>(bits), static_cast<std::uint64_t>(bits >> 64)};
  }
  static WholeSum FromBits(const Bits& bits) {
    WholeSum sum;
    sum.sum_ = static_cast<Wide>(UnsignedWide{bits[1]} << 64 | bits[0]);
    return sum;
  }

  bool operator==(const WholeSum&) const = default;

 private:
  __extension__ using Wide = __int128;
  __extension__ using UnsignedWide = unsigned __int128;
  Wide sum_ = 0;
};

}  // namespace quillane
