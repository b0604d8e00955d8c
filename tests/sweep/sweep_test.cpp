/*
 * Follows a parameter sweep from its text to its output: parsing, linking, expansion into designs,
 * then the CSV and table rows for the statistics of seeded runs. Accepted input is compared by
 * exact values, refused input by fragments of the message. The helpers take apart CSV lines, build
 * linked sweeps and gather a batch of runs. Sweeps are often dereferenced straight from
 * ParseSweep, so the text given there must be valid.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_summary.h"
#include "error_of.h"
#include "report/point_table.h"
#include "report/points_csv.h"
#include "run/seeded_run.h"
#include "sweep/sweep_grid.h"
#include "sweep/sweep_values.h"

namespace quillane {
namespace {

TEST(ParseSweep, RangesCountInExactDecimalStepsAndListsKeepTheirOrder) {
  struct Case {
    const char* text;
    std::vector<double> values;
  };
  const Case cases[] = {
      // The same doubles as the literals, not 0.30000000000000004 and the like.
      {"loss=0:0.9:0.1", {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
      {"loss=0.3:0.3:0.1", {0.3}},
      {"loss=1:0:-0.25", {1, 0.75, 0.5, 0.25, 0}},
      {"loss=0:1:0.3", {0, 0.3, 0.6, 0.9}},  // the last step that does not pass TO
      {"loss=.05:.15:.05", {0.05, 0.1, 0.15}},
      {"fade=4:8:2", {4, 6, 8}},
      {"a_desirable=10:1:-3", {10, 7, 4, 1}},
      {"exponent=1,3,15", {1, 3, 15}},
      {"loss=0.7,0.1", {0.7, 0.1}},
      {"shuffle_passes=0", {0}},
      // The notations --set takes, still counted in exact decimal steps.
      {"loss=1e-1:3e-1:1e-1", {0.1, 0.2, 0.3}},
      {"loss=1E-2:0.3e-1:1e-2", {0.01, 0.02, 0.03}},
      {"loss=0:9e-1:1e-1", {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
      {"fade=2e+0:0.6e1:2", {2, 4, 6}},
  };
  // The comparison of the vectors is exact, without tolerance: adding 0.1 three times in binary
  // would give 0.30000000000000004 and fail against the literal 0.3.
  for (const Case& c : cases) {
    const Result<Sweep> parsed = ParseSweep(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().message;
    EXPECT_EQ(parsed->values, c.values) << c.text;
  }
}

TEST(ParseSweep, RefusesWithOneLineNamingTheProblem) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Ranges are refused for the first value that breaks a rule: 0:2:0.5 runs through 0, 0.5 and 1
  // before 1.5 is named, and exponent=1:7:1 fails at 2, which is even. The step 0.00001 from 0 to
  // 1 would make 100001 points.
  const Case cases[] = {
      {"loss=0:1:0", "the step must not be 0"},
      {"loss=0:1:-0.1", "never reaches 1"},
      {"loss=1:0:0.1", "never reaches 0"},
      {"loss=0:1:0.00001", "more than 10000 points"},
      {"loss=0:2:0.5", "loss must be a number from 0 to 1, not '1.5'"},
      {"loss=0:1", "a range is FROM:TO:STEP"},
      {"loss=0:1:0.1:2", "a range is FROM:TO:STEP"},
      {"loss=a:1:0.1", "FROM, TO and STEP must be decimal numbers"},
      {"loss=1e:1:0.1", "FROM, TO and STEP must be decimal numbers"},
      {"loss=0:1:1e-0.5", "FROM, TO and STEP must be decimal numbers"},
      {"loss=0:1:1e-16", "decimal numbers of at most 15 digits"},
      {"fade=2:8:2.5e0", "FROM, TO and STEP must be whole numbers"},
      {"loss=0:1:0.1234567890123456", "decimal numbers of at most 15 digits"},
      {"loss=0:100000000000000:0.00000000000001", "too many digits"},
      {"fade=0:8:0.5", "FROM, TO and STEP must be whole numbers"},
      {"exponent=1:7:1", "exponent must be an odd whole number from 1 to 15, not '2'"},
      {"loss=0.1,nan", "loss must be a number from 0 to 1, not 'nan'"},
      {"loss=0.1,,0.2", "not ''"},
      {"speed=1,2", "unknown parameter 'speed'"},
      {"loss", "a sweep is NAME=FROM:TO:STEP or NAME=V1,V2,..."},
  };
  for (const Case& c : cases) {
    const std::string error = testing::ErrorOf(ParseSweep(c.text));
    // Finding the text at position 0 makes this a prefix test: the message has to open with the
    // option as the user wrote it.
    EXPECT_EQ(error.rfind(std::string("--sweep ") + c.text + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Two losses times three exponents give 6 points. Point 4 lies in the second half, so its loss is
// 0.2, and 4 % 3 = 1 gives the exponent 1 + 2 * 1 = 3. The fade is not swept and keeps the base
// value.
TEST(SweepPoints, TheFirstSweepVariesSlowestOverTheBaseDesign) {
  ModelParameters base;
  base.fade = 4;
  const std::vector<Sweep> sweeps = {*ParseSweep("loss=0.1,0.2"), *ParseSweep("exponent=1:5:2")};
  const auto points = SweepPoints(base, sweeps);
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(PointCount(sweeps), 6u);
  for (std::size_t p = 0; p < points.size(); ++p) {
    EXPECT_EQ(points[p].loss, p < 3 ? 0.1 : 0.2) << p;
    EXPECT_EQ(points[p].exponent, 1 + 2 * static_cast<int>(p % 3)) << p;
    EXPECT_EQ(points[p].fade, 4);
  }
  // No sweeps still make one point, the base design itself.
  EXPECT_EQ(SweepPoints(base, {}), std::vector<ModelParameters>{base});
  EXPECT_TRUE(ValidatePoints(points));
  // ParseSweep accepts 20, 25 and 30 here; it is the check of the finished points that refuses 30.
  const auto tooFaded = SweepPoints(base, {*ParseSweep("fade=20:30:5")});
  EXPECT_NE(testing::ErrorOf(ValidatePoints(tooFaded)).find("not 30"), std::string::npos);
}

// Splits a CSV line at its commas, taking the last character for the newline. getline yields
// nothing after a final comma, so the empty last field is added by hand: "1,,\n" gives "1" and ""
// from the loop and a third, empty field from the check below it.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line.substr(0, line.size() - 1));
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line[line.size() - 2] == ',') fields.emplace_back();
  return fields;
}

// Uses EXPECT because ASSERT needs a function that returns void; the sweep is returned even when
// the link was refused.
Sweep Linked(const char* sweep, const char* link) {
  Sweep s = *ParseSweep(sweep);
  EXPECT_TRUE(LinkSweep(s, *ParseSweep(link)));
  return s;
}

// Linked parameters take their values together, value i with value i, as one dimension; every
// dimension after the first varies faster than those before it.
TEST(SweepPoints, LinkedParametersVaryTogetherAsOneDimensionOfMany) {
  const std::vector<Sweep> sweeps = {Linked("b_desirable=2:16:2", "b_undesirable=1:8:1"),
                                     *ParseSweep("loss=0.1,0.2"), *ParseSweep("fade=3,4,5")};
  ASSERT_TRUE(CheckSweeps(sweeps));
  const auto points = SweepPoints(ModelParameters{}, sweeps);
  ASSERT_EQ(points.size(), 8u * 2 * 3);
  // Loss and fade make 2 * 3 = 6 points for each linked pair. For p = 10 the ratio index is 1, so
  // the pair is 4 and 2; 10 / 3 % 2 = 1 gives the loss 0.2, and 10 % 3 = 1 gives the fade 4.
  for (std::size_t p = 0; p < points.size(); ++p) {
    const std::size_t ratio = p / 6;
    EXPECT_EQ(points[p].b_desirable, 2 * static_cast<int>(ratio + 1)) << p;
    EXPECT_EQ(points[p].b_undesirable, static_cast<int>(ratio + 1)) << p;
    EXPECT_EQ(points[p].loss, p / 3 % 2 == 0 ? 0.1 : 0.2) << p;
    EXPECT_EQ(points[p].fade, 3 + static_cast<int>(p % 3)) << p;
  }
  std::vector<std::string> names;
  // A linked parameter gets its own column, directly after the one it is linked to, although both
  // form one dimension.
  for (const Sweep& column : SweptColumns(sweeps)) names.emplace_back(column.parameter->name);
  EXPECT_EQ(names, (std::vector<std::string>{"b_desirable", "b_undesirable", "loss", "fade"}));
  const std::vector<std::string> header = Fields(PointsCsvHeader(sweeps));
  // Only the leading columns are compared here, as the statistics follow them.
  EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 5),
            (std::vector<std::string>{"point", "b_desirable", "b_undesirable", "loss", "fade"}));
}

TEST(SweepPoints, LinksAndGridsThatCannotBeAreRefused) {
  // The same sweep goes through both refused links, so the check for an empty list afterwards
  // shows that a refusal leaves it unchanged. It has 8 values, 2 to 16 in steps of 2.
  Sweep b = *ParseSweep("b_desirable=2:16:2");
  EXPECT_NE(testing::ErrorOf(LinkSweep(b, *ParseSweep("b_undesirable=1:7:1")))
                .find("b_undesirable has 7 values and b_desirable has 8"),
            std::string::npos);
  EXPECT_NE(testing::ErrorOf(LinkSweep(b, *ParseSweep("b_desirable=1:8:1"))).find("swept twice"),
            std::string::npos);
  EXPECT_TRUE(b.linked.empty());
  struct Case {
    std::vector<Sweep> sweeps;
    const char* says;
  };
  // The second case is about the product: 100 losses times 101 shuffle counts are 10100 points,
  // though each sweep alone is small. The last one is put together by hand, since LinkSweep
  // refuses lists of different lengths and CheckSweeps would not get to see one.
  const Case cases[] = {
      {{Linked("loss=0.1,0.2", "fade=3,4"), *ParseSweep("fade=5,6")}, "fade is swept twice"},
      {{*ParseSweep("loss=0:0.99:0.01"), *ParseSweep("shuffle_passes=0:100:1")},
       "make 10100 points"},
      {{*ParseSweep("loss=0.1,0.2"), *ParseSweep("fade=3,4"), *ParseSweep("exponent=1,3"),
        *ParseSweep("a_desirable=10,11"), *ParseSweep("b_desirable=4,5")},
       "at most 4 parameters"},
      {{Sweep{FindParameter("loss"), {0.1, 0.2}, {Sweep{FindParameter("fade"), {3}, {}}}}},
       "another count of values"},
  };
  for (const Case& c : cases)
    EXPECT_NE(testing::ErrorOf(CheckSweeps(c.sweeps)).find(c.says), std::string::npos) << c.says;
}

// Seeds run from 1 to `runs` on one model, so the same design and count give the same statistics
// on every call.
BatchStatistics BatchOf(const ModelParameters& design, int runs) {
  ModelState model(design);
  NullLog log;
  BatchStatistics stats;
  for (int seed = 1; seed <= runs; ++seed) stats.Add(RunWithSeed(model, seed, log));
  return stats;
}

// Every statistic reads back to the double it was; what one run cannot give is an empty field.
TEST(PointsCsv, AColumnPerSweptParameterAndEveryStatisticInFull) {
  const std::vector<Sweep> sweeps = {*ParseSweep("loss=0.25,0.5")};
  ModelParameters design;
  design.loss = 0.5;
  const std::vector<std::string> header = Fields(PointsCsvHeader(sweeps));
  EXPECT_EQ(header[0], "point");
  EXPECT_EQ(header[1], "loss");
  const BatchSummary many = Summarise(BatchOf(design, 50), design);
  const std::vector<std::string> row = Fields(PointsCsvRow(sweeps, 1, design, many));
  // Has to hold before the lookups below, which find a place in the header and use it in the row.
  ASSERT_EQ(row.size(), header.size());
  EXPECT_EQ(row[0], "1");
  EXPECT_EQ(row[1], "0.5");
  EXPECT_EQ(row[2], "50");
  // The name must be in the header, because a failed search would index past the end of the row.
  const auto column = [&](const char* name) {
    return std::strtod(row[std::find(header.begin(), header.end(), name) - header.begin()].c_str(),
                       nullptr);
  };
  // These comparisons are exact as well, so a column written with too few digits to restore its
  // double fails here.
  EXPECT_EQ(column("z_a_mean"), many.zA.mean);
  EXPECT_EQ(column("z_a_ci_high"), many.zA.interval->high);
  EXPECT_EQ(column("phi_sd"), *many.phi.sd);
  EXPECT_EQ(column("b_undesirable_sd"), *many.recall[3].sd);
  EXPECT_EQ(column("undesirable_to_b"), *many.undesirableToB);
  EXPECT_EQ(column("faded_mean"), many.faded.mean);
  // A single run has means but no spread, so standard deviations and interval bounds do not exist.
  const BatchSummary one = Summarise(BatchOf(design, 1), design);
  const std::vector<std::string> single = Fields(PointsCsvRow(sweeps, 0, design, one));
  ASSERT_EQ(single.size(), header.size());
  for (const char* undefined : {"z_a_sd", "z_a_ci_low", "phi_ci_high", "faded_sd"})
    EXPECT_EQ(single[std::find(header.begin(), header.end(), undefined) - header.begin()], "")
        << undefined;
}

TEST(PointTable, RowsLineUpUnderTheHeader) {
  const std::vector<Sweep> sweeps = {*ParseSweep("loss=0,0.125"), *ParseSweep("b_desirable=9,18")};
  const PointTable table(sweeps);
  ModelParameters design;
  design.loss = 0.125;
  design.b_desirable = 18;
  const std::string header = table.Header();
  const std::string row = table.Row(3, design, Summarise(BatchOf(design, 20), design));
  EXPECT_EQ(row.size(), header.size()) << header << row;
  // Columns are right-aligned, two spaces apart, and as wide as their longest text: 5 for "0.125",
  // which is longer than "loss", and 11 for "b_desirable", which puts 18 behind 2 + 9 spaces.
  EXPECT_EQ(row.rfind("    3  0.125           18", 0), 0u) << row;
  EXPECT_NE(header.find("b_desirable"), std::string::npos);
}

}  // namespace
}  // namespace quillane
