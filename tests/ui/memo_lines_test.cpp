/*
 * Checks how lines added by the program join text already in a memo, and that reading them back by
 * index gives the same lines. The cases differ in whether the existing text ends in a line break.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <memory>
#include <string>
#include <vector>

#include "vcl/text_controls.h"

namespace vcl {
namespace {

struct AddCase {
  const char* name;
  const char* typed;  // what the user typed before the lines were added
  std::vector<std::string> added;
  std::vector<std::string> lines;
};

class MemoLinesAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(MemoLinesAdd, AppendsCompleteLinesAfterTheText) {
  const TControlDescription description{
      .Name = "Memo", .Kind = TControlKind::Memo, .Bounds = {0, 0, 200, 100}};
  TMemo memo(description, static_cast<QWidget*>(nullptr));
  // The memo is made without a parent, so the test deletes the widget itself.
  std::unique_ptr<QWidget> owner(memo.Handle());
  // Set on the widget directly, as typing would leave it, and not through Lines.
  static_cast<QPlainTextEdit*>(memo.Handle())->setPlainText(GetParam().typed);
  for (const std::string& line : GetParam().added) memo.Lines.Add(line);
  std::vector<std::string> lines;
  for (int i = 0; i < memo.Lines.Count(); ++i) lines.push_back(memo.Lines[i]);
  EXPECT_EQ(lines, GetParam().lines);
}

// "abc" and "abc\n" both end as "abc", "x": a break is supplied only where it is missing. Empty
// added lines count, so "", "b", "" makes three.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoLinesAdd,
    ::testing::Values(AddCase{"Empty", "", {}, {}}, AddCase{"OneLine", "", {"x"}, {"x"}},
                      AddCase{"AfterTypedTextWithoutBreak", "abc", {"x"}, {"abc", "x"}},
                      AddCase{"AfterTypedTextWithBreak", "abc\n", {"x"}, {"abc", "x"}},
                      AddCase{"EmptyLinesCount", "", {"", "b", ""}, {"", "b", ""}},
                      AddCase{"UnicodeAndSpaces", "", {"       *", "ü"}, {"       *", "ü"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vcl
