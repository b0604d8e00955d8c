/*
 * Checks the table that describes the model parameters, together with the functions that find,
 * parse, validate and print their values. The first test walks the table itself, so a new row is
 * tested without a new case; the other tests run written-out cases. Refusals come back as results
 * that carry a message, and the tests compare parts of that text, so a change of wording can fail
 * here.
 */
#include "model/parameter_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "error_of.h"

namespace quillane {
namespace {

TEST(ParameterTable, NamesEveryMemberOnceWithTheStandardDefaults) {
  std::set<std::string_view> names;
  for (const ParameterInfo& p : ParameterTable) {
    EXPECT_TRUE(names.insert(p.name).second) << p.name;
    // Compares addresses, so the lookup must return the table's own row and not an equal copy.
    EXPECT_EQ(FindParameter(p.name), &p);
    EXPECT_GE(DefaultValue(p), p.min) << p.name;
    EXPECT_LE(DefaultValue(p), p.max) << p.name;
  }
  // Names are matched by exact case: "loss" is in the table, "Loss" is not, and an unknown name
  // gives null.
  EXPECT_EQ(FindParameter("Loss"), nullptr);
  // Setting every parameter to a value of its own changes exactly that member, as an account that
  // has the parameter sees it; each parameter belongs to some account.
  for (const ParameterInfo& p : ParameterTable) {
    ModelParameters d;
    const auto owner =
        std::ranges::find_if(Accounts, [&](const AccountInfo& a) { return Uses(a.id, p); });
    ASSERT_NE(owner, Accounts.end()) << p.name;
    d.account = owner->id;
    // The maximum serves as the value that differs from the default. A parameter whose default
    // equals its maximum would not count as changed and would fail the size check below.
    p.set(d, p.max);
    EXPECT_EQ(p.get(d), p.max) << p.name;
    const auto changed = ChangedParameters(d);
    ASSERT_EQ(changed.size(), 1u) << p.name;
    EXPECT_EQ(changed.front(), &p);
  }
  EXPECT_TRUE(ChangedParameters({}).empty());
  EXPECT_TRUE(ValidateParameters({}));
}

TEST(ParseParameterValue, ReadsWhatEachKindTakes) {
  struct Case {
    const char* name;
    const char* text;
    double value;  // -1: refused
  };
  // For whole numbers the spelling counts as well as the value: "2.0" and "1e2" are refused for
  // a_desirable although 2 and 100 lie in its range. The 23-digit case does not fit in 64 bits and
  // must be refused, not wrapped round.
  const Case cases[] = {
      {"loss", "0.3", 0.3},
      {"loss", "0", 0.0},
      {"loss", "1", 1.0},
      {"loss", ".25", 0.25},
      {"loss", "3e-1", 0.3},
      {"loss", "-0", 0.0},
      {"loss", "1.0000001", -1},
      {"loss", "-0.1", -1},
      {"loss", "nan", -1},
      {"loss", "inf", -1},
      {"loss", "0.3x", -1},
      {"loss", "", -1},
      {"loss", "+0.3", -1},
      {"a_desirable", "1000", 1000},
      {"a_desirable", "1001", -1},
      {"a_desirable", "2.0", -1},
      {"a_desirable", "1e2", -1},
      {"a_desirable", "-1", -1},
      {"a_desirable", "99999999999999999999999", -1},
      {"exponent", "15", 15},
      {"exponent", "5", 5},
      {"exponent", "4", -1},
      {"exponent", "17", -1},
      {"group_features", "1", -1},
      {"group_features", "16", 16},
      {"group_features", "17", -1},
      {"valence_features", "64", 64},
      {"group_noise", "0", 0},
      {"shuffle_passes", "101", -1},
  };
  for (const Case& c : cases) {
    const ParameterInfo& p = *FindParameter(c.name);
    const Result<double> parsed = ParseParameterValue(p, c.text);
    const std::string error = testing::ErrorOf(parsed);
    // Every accepted value is zero or more, so a negative one is free to mark a refusal.
    if (c.value < 0) {
      // One line naming the parameter and what it takes.
      EXPECT_EQ(error.rfind(std::string(c.name) + " must be " + RangeText(p), 0), 0u)
          << c.name << "=" << c.text << ": " << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    } else {
      EXPECT_EQ(error, "") << c.name << "=" << c.text;
      EXPECT_EQ(*parsed, c.value) << c.name << "=" << c.text;
      // Negative zero compares equal to 0.0, so only the sign bit shows that "-0" was read as
      // plain zero.
      EXPECT_FALSE(std::signbit(*parsed)) << c.name << "=" << c.text;
    }
  }
}

TEST(ValidateParameters, NamesTheParametersOfADesignThatCannotRun) {
  struct Case {
    void (*change)(ModelParameters&);
    const char* names;  // in the message; "" for a design that runs
  };
  // The cases rely on the defaults. The other three counts add up to 21, so 980 gives a total of
  // 1001 and is refused, while 979 gives exactly 1000 and runs.
  const Case cases[] = {
      {[](ModelParameters& d) { d.a_desirable = d.a_undesirable = 0; }, "a_undesirable"},
      {[](ModelParameters& d) { d.b_desirable = d.b_undesirable = 0; }, "b_undesirable"},
      {[](ModelParameters& d) { d.a_desirable = 980; }, "must total from 2 to 1000, not 1001"},
      {[](ModelParameters& d) { d.a_desirable = 979; }, ""},
      {[](ModelParameters& d) {
         // The smallest design that runs: one stimulus in each group, a total of 2.
         d.a_desirable = 1;
         d.a_undesirable = d.b_desirable = 0;
         d.b_undesirable = 1;
       },
       ""},
      {[](ModelParameters& d) { d.fade = 27; }, "fade must be a whole number from 0 to 26"},
      {[](ModelParameters& d) { d.fade = 26; }, ""},
      {[](ModelParameters& d) {
         // Without group noise there are 20 features instead of 26, so 21 is refused here though
         // it would pass with the defaults.
         d.group_noise = 0;
         d.fade = 21;
       },
       "from 0 to 20 (the number of features)"},
      {[](ModelParameters& d) { d.exponent = 2; }, "exponent must be an odd whole number"},
      {[](ModelParameters& d) { d.loss = 1.5; }, "loss must be a number from 0 to 1"},
  };
  for (const Case& c : cases) {
    ModelParameters d;
    c.change(d);
    const std::string error = testing::ErrorOf(ValidateParameters(d));
    // An empty string is found in every message, so a design that runs needs the exact comparison.
    if (*c.names == '\0')
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.names), std::string::npos) << error;
  }
}

TEST(FormatParameterValue, WholeNumbersAsDigitsAndDecimalsInShortestForm) {
  EXPECT_EQ(FormatParameterValue(*FindParameter("loss"), 0.3), "0.3");
  // This sum is not the double nearest to 0.3. The shortest text that reads back as the same
  // double needs all 17 digits.
  EXPECT_EQ(FormatParameterValue(*FindParameter("loss"), 0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(FormatParameterValue(*FindParameter("loss"), 1.0), "1");
  EXPECT_EQ(FormatParameterValue(*FindParameter("a_desirable"), 18), "18");
  EXPECT_EQ(RangeText(*FindParameter("exponent")), "an odd whole number from 1 to 15");
}

}  // namespace
}  // namespace quillane
