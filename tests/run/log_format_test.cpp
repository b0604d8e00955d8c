#include "run/log_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quillane {
namespace {

std::string Fixed4(double v, char separator = '.') {
  char out[400];
  return std::string(out, static_cast<std::size_t>(FormatFixed4(v, separator, out)));
}

TEST(FormatFixed4, RoundsTheExactValueHalfAwayFromZero) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.0000"},
      {-0.0, "0.0000"},
      {0.03125, "0.0313"},  // an exact tie goes away from zero, not to even
      {-0.03125, "-0.0313"},
      {0.00005, "0.0001"},   // the double lies just above the tie
      {-0.00003, "0.0000"},  // rounds to zero: no sign
      {-0.00007, "-0.0001"},
      {0.5493061443340549, "0.5493"},
      {-0.30951960420311175, "-0.3095"},
      {0.99996, "1.0000"},  // carry into the integer part
      {-9.99996, "-10.0000"},
      {18.714973875118524, "18.7150"},
      {2.00005, "2.0000"},  // the double lies just below the tie
      {0.00015, "0.0001"},
      {2.5, "2.5000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed4(c.value), c.text) << c.value;
}

TEST(FormatFixed4, UsesTheGivenSeparator) {
  EXPECT_EQ(Fixed4(-1.25, ','), "-1,2500");
}

TEST(LogLines, ZScoreLine) {
  EXPECT_EQ(ZScoreLine(0.5493061443340549, '.').View(), "  0.5493");
  EXPECT_EQ(ZScoreLine(-18.714973875118524, '.').View(), "  -18.7150");
}

TEST(LogLines, CountsLines) {
  struct Case {
    RecallCounts counts;
    const char* text;
  };
  auto table = [](int ad, int au, int bd, int bu) {
    RecallCounts c{};
    c[1][1] = ad;
    c[1][2] = au;
    c[2][1] = bd;
    c[2][2] = bu;
    return c;
  };
  const Case cases[] = {
      {table(18, 8, 9, 4), "  18 8 9 4"},
      {table(17, 10, 10, 2), "  17 10 10 2"},  // the longest line: exactly 12 characters
      {table(27, 12, 0, 0), "  27 12 0 0"},
      {table(0, 0, 27, 12), "  0 0 27 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(CountsLine(c.counts).View(), c.text);
}

TEST(LogLines, AreHeldToTwelveCharacters) {
  LogLine line;
  line.Append("  123456789");
  line.Append("ABCDEF");
  EXPECT_EQ(line.View(), "  123456789A");
}

}  // namespace
}  // namespace quillane
