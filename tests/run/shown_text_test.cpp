#include "base/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillane {
namespace {

TEST(ShownText, EscapesControlCharactersAndCutsLongInput) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name.csv", "plain name.csv"},
      {"two\nlines\r\tand\x1b[1m", "two\\nlines\\x0d\\tand\\x1b[1m"},
      {"caf\u00e9 \u066b", "caf\u00e9 \u066b"},  // characters of more than one byte stay
      {std::string(ShownTextLimit, 'x'), std::string(ShownTextLimit, 'x')},
      {std::string(ShownTextLimit + 1, 'x'), std::string(ShownTextLimit, 'x').append("...")},
      // A two-byte character that straddles the limit is kept whole.
      {std::string(ShownTextLimit - 1, 'x').append("\u00e9\u00e9"),
       std::string(ShownTextLimit - 1, 'x').append("\u00e9...")},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.text.substr(0, 40);
  EXPECT_EQ(ShownText(std::string(100000, 'y')).size(), ShownTextLimit + 3);
  EXPECT_EQ(ShownPath(std::string(1000, 'p')), std::string(1000, 'p'));
}

}  // namespace
}  // namespace quillane
