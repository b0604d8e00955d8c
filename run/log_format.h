#pragma once

#include <algorithm>
#include <string_view>

#include "model/recall.h"

namespace quillane {

// Log lines are built in a buffer of at most 12 characters; anything longer is cut from the end.
inline constexpr int LogLineLimit = 12;
// The counts line of a design with large counts may be longer: it is held to the longest it can
// be, one space and then four counts of up to four digits, each after a space, so it is never
// cut. With the standard counts it never exceeds 12 characters.
inline constexpr int CountsLineLimit = 1 + 4 * (1 + 4);

class LogLine {
 public:
  explicit LogLine(int limit = LogLineLimit) : limit_(std::min(limit, CountsLineLimit)) {}
  void Append(std::string_view text);
  std::string_view View() const { return {text_, static_cast<std::size_t>(length_)}; }

 private:
  char text_[CountsLineLimit]{};
  int limit_;
  int length_ = 0;
};

// The most bytes a decimal separator may have; a locale's longer one is not used.
inline constexpr std::size_t SeparatorLimit = 8;

// The decimal separator of the user's locale, whole: in some locales it is a character of more
// than one byte (Pashto's U+066B is two in UTF-8). "." where none can be had.
std::string_view LocaleDecimalSeparator();

// Fixed notation with four decimals: the exact binary value rounded once at the fourth decimal,
// half away from zero; no minus sign on a value that rounds to zero. Returns the length written
// into out, which must hold 400 characters. The separator has at most SeparatorLimit bytes.
int FormatFixed4(double value, std::string_view separator, char* out);

// Two spaces, then z with four decimals.
LogLine ZScoreLine(double z, std::string_view separator);
// One space, then " count" for A desirable, A undesirable, B desirable, B undesirable.
LogLine CountsLine(const RecallCounts& counts);

}  // namespace quillane
