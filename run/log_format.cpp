#include "run/log_format.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

namespace quillane {

void LogLine::Append(std::string_view text) {
  const int room = limit_ - length_;
  const int count = std::min(room, static_cast<int>(text.size()));
  std::memcpy(text_ + length_, text.data(), static_cast<std::size_t>(count));
  length_ += count;
}

std::string_view LocaleDecimalSeparator() {
  // C++'s numpunct<char> holds a single byte; the C library has the whole string.
  static const std::string separator = [] {
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", locale_t{});
    if (user == locale_t{}) return std::string(".");
    std::string point = nl_langinfo_l(RADIXCHAR, user);
    freelocale(user);
    return point.empty() || point.size() > SeparatorLimit ? std::string(".") : point;
  }();
  return separator;
}

namespace {

// Adds one unit in the last place of a string of decimal digits; returns false on overflow
// past the first digit.
bool IncrementDigits(std::span<char> digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return true;
    }
    *it = '0';
  }
  return false;
}

}  // namespace

int FormatFixed4(double value, std::string_view separator, char* out) {
  if (!std::isfinite(value)) {
    const auto end = std::to_chars(out, out + 31, value).ptr;
    return static_cast<int>(end - out);
  }
  // 60 decimals hold the exact value far beyond the fourth decimal for every double that does
  // not round to zero, so deciding on the fifth decimal is exact, ties included.
  char exact[420];
  const auto end =
      std::to_chars(exact, exact + sizeof exact, std::fabs(value), std::chars_format::fixed, 60)
          .ptr;
  const char* point = std::find(exact, end, '.');
  const int intDigits = static_cast<int>(point - exact);
  // Digits of the magnitude with four decimals, and a leading 0 for a carry out of the front.
  char digits[400];
  digits[0] = '0';
  std::memcpy(digits + 1, exact, static_cast<std::size_t>(intDigits));
  std::memcpy(digits + 1 + intDigits, point + 1, 4);
  const int count = 1 + intDigits + 4;
  if (point[5] >= '5') IncrementDigits(std::span(digits, static_cast<std::size_t>(count)));
  const bool zero = std::all_of(digits, digits + count, [](char c) { return c == '0'; });
  const int skip = digits[0] == '0' ? 1 : 0;
  int length = 0;
  if (std::signbit(value) && !zero) out[length++] = '-';
  const int integerPart = count - 4 - skip;
  std::memcpy(out + length, digits + skip, static_cast<std::size_t>(integerPart));
  length += integerPart;
  std::memcpy(out + length, separator.data(), std::min(separator.size(), SeparatorLimit));
  length += static_cast<int>(std::min(separator.size(), SeparatorLimit));
  std::memcpy(out + length, digits + count - 4, 4);
  return length + 4;
}

LogLine ZScoreLine(double z, std::string_view separator) {
  char number[420];
  const int length = FormatFixed4(z, separator, number);
  LogLine line;
  line.Append("  ");
  line.Append(std::string_view(number, static_cast<std::size_t>(length)));
  return line;
}

LogLine CountsLine(const RecallCounts& counts) {
  LogLine line(CountsLineLimit);
  line.Append(" ");
  for (int g = 1; g <= 2; ++g)
    for (int v = 1; v <= 2; ++v) {
      char number[16];
      const auto end = std::to_chars(number, number + sizeof number, counts[g][v]).ptr;
      line.Append(" ");
      line.Append(std::string_view(number, static_cast<std::size_t>(end - number)));
    }
  return line;
}

}  // namespace quillane
