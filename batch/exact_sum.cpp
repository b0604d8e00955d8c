#include "batch/exact_sum.h"

#include <bit>
#include <cassert>
#include <cmath>

namespace quillane {
namespace {

constexpr int MantissaBits = 52;
constexpr int LowestExponent = -1074;  // of the smallest subnormal, 2^-1074

}  // namespace

void ExactSum::Add(double x) {
  assert(std::isfinite(x) && std::fabs(x) < std::ldexp(1.0, MaxExponent));
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<int>((bits >> MantissaBits) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << MantissaBits) - 1);
  // x = mantissa * 2^(shift - 1074): a subnormal's fraction, or a normal's with its leading 1.
  const std::uint64_t mantissa =
      biased == 0 ? fraction : fraction | (std::uint64_t{1} << MantissaBits);
  const int shift = biased == 0 ? 0 : biased - 1;
  if (mantissa != 0) AddShifted(mantissa, shift, (bits >> 63) != 0);
}

// Adds or subtracts mantissa << shift, carrying or borrowing through the words above.
void ExactSum::AddShifted(std::uint64_t mantissa, int shift, bool negative) {
  const int word = shift / 64;
  const int offset = shift % 64;
  const std::uint64_t parts[2] = {mantissa << offset, offset == 0 ? 0 : mantissa >> (64 - offset)};
  bool carry = false;
  for (int i = word; i < Words; ++i) {
    const std::uint64_t part = i - word < 2 ? parts[i - word] : 0;
    if (i - word >= 2 && !carry) break;
    const std::uint64_t before = words_[i];
    if (negative) {
      const std::uint64_t after = before - part - carry;
      carry = before < part || (before == part && carry);
      words_[i] = after;
    } else {
      const std::uint64_t after = before + part + carry;
      carry = after < before || (after == before && (part != 0 || carry));
      words_[i] = after;
    }
  }
}

void ExactSum::Merge(const ExactSum& other) {
  bool carry = false;
  for (int i = 0; i < Words; ++i) {
    const std::uint64_t sum = words_[i] + other.words_[i];
    const bool overflow = sum < words_[i];
    words_[i] = sum + carry;
    carry = overflow || (carry && words_[i] == 0);
  }
}

double ExactSum::Value() const {
  // The magnitude, then the sign.
  std::array<std::uint64_t, Words> magnitude = words_;
  const bool negative = Negative();
  if (negative) {
    bool carry = true;
    for (auto& w : magnitude) {
      w = ~w + carry;
      carry = carry && w == 0;
    }
  }
  int top = -1;  // the highest set bit
  for (int i = Words - 1; i >= 0 && top < 0; --i)
    if (magnitude[i] != 0) top = i * 64 + 63 - std::countl_zero(magnitude[i]);
  if (top < 0) return 0.0;
  const auto bit = [&](int i) { return i >= 0 && ((magnitude[i / 64] >> (i % 64)) & 1) != 0; };
  // Up to 53 bits fit a double as they are, subnormal or not.
  if (top <= MantissaBits) {
    const double value = std::ldexp(static_cast<double>(magnitude[0]), LowestExponent);
    return negative ? -value : value;
  }
  // The 53 bits from the top down, rounded to nearest on the bits below them, ties to even.
  const int low = top - MantissaBits;
  std::uint64_t kept = 0;
  for (int i = top; i >= low; --i) kept = (kept << 1) | static_cast<std::uint64_t>(bit(i));
  const bool half = bit(low - 1);
  bool below = false;
  for (int i = 0; i < (low - 1) / 64 && !below; ++i) below = magnitude[i] != 0;
  for (int i = (low - 1) / 64 * 64; i < low - 1 && !below; ++i) below = bit(i);
  if (half && (below || (kept & 1) != 0)) ++kept;  // 2^53 after a carry is still exact
  const double value = std::ldexp(static_cast<double>(kept), low + LowestExponent);
  return negative ? -value : value;
}

}  // namespace quillane
