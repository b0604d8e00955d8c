/*
 * Tests the parts behind the batch command line in this process, without starting the program.
 * Argument lists go through ParseSimOptions and come back as options or as a usage error. Records,
 * computed from a seed or filled by hand, are formatted as CSV rows and read back or compared as
 * text. A batch is also run into a sink that breaks, to see the error come out of RunBatch, and
 * the progress line is checked for fixed counts and times.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli/progress_bar.h"
#include "cli/sim_options.h"
#include "quillane/report.h"
#include "report/csv_rows.h"
#include "run/seeded_run.h"

namespace quillane {
namespace {

TEST(ParseSimOptions, ReadsABatchCommandLine) {
  // The run count is 2^64 - 1 and the thread count 256, the largest accepted values: the test of
  // bad options refuses one more of each.
  const auto parsed = ParseSimOptions({"--runs", "18446744073709551615", "--seed", "3", "--threads",
                                       "256", "--csv", "out.csv", "--logs", "--quiet"});
  ASSERT_TRUE(parsed) << parsed.error().message;
  const SimOptions& o = *parsed;
  EXPECT_EQ(o.runs, UINT64_MAX);
  EXPECT_EQ(o.seed, 3u);
  EXPECT_EQ(o.threads, 256);
  EXPECT_EQ(o.csv, "out.csv");
  EXPECT_TRUE(o.logs && o.quiet);
}

TEST(ParseSimOptions, ReadsSetsAndSweepsIntoTheDesignsOfTheBatch) {
  const auto parsed =
      ParseSimOptions({"--runs", "10", "--set", "fade=5", "--sweep", "loss=0.1:0.3:0.1", "--sweep",
                       "b_desirable=9,18", "--points-csv", "p.csv"});
  ASSERT_TRUE(parsed) << parsed.error().message;
  const SimOptions& o = *parsed;
  EXPECT_EQ(o.parameters.fade, 5);
  EXPECT_EQ(o.pointsCsv, "p.csv");
  // Three losses times two counts. In doubles 0.1 + 2 * 0.1 lies slightly above 0.3, and the end
  // of the range must be included all the same.
  ASSERT_EQ(o.points.size(), 6u);
  // The last sweep varies fastest, so index 3 = 1 * 2 + 1 is the second loss with the second
  // b_desirable. The comparison is exact: the range must give the very double that 0.2 reads as.
  EXPECT_EQ(o.points[3].loss, 0.2);
  EXPECT_EQ(o.points[3].b_desirable, 18);
  EXPECT_EQ(o.points[3].fade, 5);
  const auto single = ParseSimOptions({"--set", "loss=0.7", "--seed", "4"});
  ASSERT_TRUE(single) << single.error().message;
  EXPECT_EQ(single->parameters.loss, 0.7);
  // Without a sweep there is still one point, the parameters themselves.
  EXPECT_EQ(single->points.size(), 1u);
}

TEST(ParseSimOptions, RefusesBadBatchOptions) {
  // 18446744073709551616 is 2^64, one too many for the run count. The lists without --runs hold
  // options that are refused outside a batch.
  const std::vector<std::vector<std::string_view>> bad = {{"--runs", "0"},
                                                          {"--runs", "-1"},
                                                          {"--runs", "1e3"},
                                                          {"--runs", "18446744073709551616"},
                                                          {"--runs"},
                                                          {"--runs", "5", "--threads", "0"},
                                                          {"--runs", "5", "--threads", "257"},
                                                          {"--runs", "5", "--threads", "two"},
                                                          {"--runs", "5", "--csv", ""},
                                                          {"--runs", "5", "--csv"},
                                                          {"--runs", "5", "--csv", "-", "--logs"},
                                                          {"--threads", "2"},
                                                          {"--csv", "x.csv"},
                                                          {"--logs"},
                                                          {"--quiet"},
                                                          {"--runs", "5", "--verbose"}};
  for (const auto& args : bad) {
    std::string line;
    for (auto a : args) line += std::string(a) + " ";
    const Result<SimOptions> parsed = ParseSimOptions(args);
    // error() may be read only from a failed result, so an accepted line ends the test here.
    ASSERT_FALSE(parsed) << line;
    EXPECT_EQ(parsed.error().kind, ErrorKind::Usage) << line;
  }
}

RunRecord SeededRecord(std::uint64_t run, std::uint64_t seed) {
  // One state serves all calls, so later seeds run on a model that earlier ones have already used.
  static ModelState model;
  NullLog log;
  return {0, run, seed, RunWithSeed(model, seed, log)};
}

// Every z reads back to the same double, and the counts are those of the run.
TEST(FormatCsvRow, FieldsReadBackExactly) {
  for (std::uint64_t seed : {0ull, 1ull, 77ull, 18446744073709551615ull}) {
    const RunRecord r = SeededRecord(12345678901234567890ull, seed);
    char row[CsvRowCapacity];
    // FormatCsvRow returns the end of what it wrote, which bounds the text; nothing relies on a
    // terminating zero.
    std::istringstream in(std::string(row, FormatCsvRow(r, row)));
    std::string field[9];
    for (int i = 0; i < 8; ++i) std::getline(in, field[i], ',');
    // The ninth field is read up to the newline, so a surplus comma would land in it and fail the
    // comparison with `faded`.
    std::getline(in, field[8]);
    EXPECT_EQ(field[0], "12345678901234567890");
    EXPECT_EQ(field[1], std::to_string(seed));
    EXPECT_EQ(std::strtod(field[2].c_str(), nullptr), r.results.z[0]) << field[2];
    EXPECT_EQ(std::strtod(field[3].c_str(), nullptr), r.results.z[1]) << field[3];
    // Rules out "inf", "nan", blanks and a plus sign, which strtod would accept.
    EXPECT_EQ(field[2].find_first_not_of("-0123456789.e"), std::string::npos) << field[2];
    const auto& c = r.results.counts;
    EXPECT_EQ(field[4] + " " + field[5] + " " + field[6] + " " + field[7],
              std::to_string(c[1][1]) + " " + std::to_string(c[1][2]) + " " +
                  std::to_string(c[2][1]) + " " + std::to_string(c[2][2]));
    EXPECT_EQ(field[8], std::to_string(r.results.faded));
    EXPECT_TRUE(in.eof() || in.peek() == EOF);
  }
}

// z_b's text is taken from z_a's when z_b is exactly -z_a; every pair reads as to_chars writes
// each number, zeros, extremes and pairs that are not negations included.
TEST(FormatCsvRow, WritesEachScoreInItsShortestForm) {
  const double clamp = FisherZ(1.0);
  // Zero compares equal to minus zero, so by value alone {0.0, 0.0} would pass for a negation and
  // z_b would come out as "-0". In the pair with 0.5, z_b is one step of a double away from -0.5
  // and needs its own digits.
  const std::pair<double, double> pairs[] = {
      {1.1461376509115742, -1.1461376509115742},
      {-0.30952, 0.30952},
      {0.0, 0.0},
      {0.0, -0.0},
      {-0.0, 0.0},
      {clamp, -clamp},
      {-clamp, clamp},
      {4.9406564584124654e-324, -4.9406564584124654e-324},
      {1e300, -1e300},
      {0.5, -0.49999999999999994},
      {0.25, 0.25},
  };
  for (const auto& [zA, zB] : pairs) {
    RunRecord r;
    r.results.z = {zA, zB};
    char row[CsvRowCapacity];
    const std::string text(row, FormatCsvRow(r, row));
    char a[32], b[32];
    // The zeros are the fields of a fresh record; 32 characters are enough for the shortest form
    // of any double.
    const std::string expected = "0,0," + std::string(a, std::to_chars(a, a + 32, zA).ptr) + "," +
                                 std::string(b, std::to_chars(b, b + 32, zB).ptr) + ",0,0,0,0,0\n";
    EXPECT_EQ(text, expected) << zA << " " << zB;
  }
}

// A sink that accepts a given number of writes and fails from then on.
class FailingSink final : public ByteSink {
 public:
  explicit FailingSink(int accepted) : accepted_(accepted) {}
  Result<> Write(std::string_view bytes) override {
    // The count goes up on refused writes too, so the sink never recovers. With 11 accepted, the
    // twelfth call is the first to fail, and it adds nothing to `text`.
    if (writes_++ >= accepted_) return Failed("full");
    text += bytes;
    return {};
  }
  std::string text;

 private:
  int accepted_;
  int writes_ = 0;
};

TEST(RunRowsWriter, AFailingSinkStopsTheBatch) {
  const Batch batch{.runs = 5000, .seed = 1, .threads = 2};
  // Counting this way needs the header and each row to arrive as a write of their own.
  FailingSink csv(11);  // the header and ten rows
  RunRowsWriter rows(*DesignOf(batch), {0, 5000}, &csv, nullptr);
  std::atomic<bool> stop{false};
  const Result<BatchResult> result = RunBatch(batch, rows, stop);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::Failure);
  // Eleven newlines mean that nothing was lost before the failure.
  EXPECT_EQ(std::count(csv.text.begin(), csv.text.end(), '\n'), 11);
  EXPECT_EQ(csv.text.rfind(CsvHeader, 0), 0u);
}

TEST(ProgressLine, ShowsBarCountRateAndTimeLeft) {
  // 35% fills 7 of the 20 cells at 5% each. The rate is 350000 / 2 = 175000, and the 650000 runs
  // left take about 3.7 s, shown as 0:04.
  EXPECT_EQ(ProgressLine(350000, 1000000, 2.0),
            "[#######.............]  35%  350000/1000000 runs  175000 runs/s  0:04 left");
  // With no time elapsed there is no rate to divide by, so rate and time left are omitted.
  EXPECT_EQ(ProgressLine(0, 10, 0.0), "[....................]   0%  0/10 runs");
  // 3600 runs left at one per second make a full hour, which adds the hours field.
  EXPECT_EQ(ProgressLine(1, 3601, 1.0),
            "[....................]   0%  1/3601 runs  1 runs/s  1:00:00 left");
  EXPECT_EQ(ProgressLine(10, 10, 5.0),
            "[####################] 100%  10/10 runs  2 runs/s  0:00 left");
}

}  // namespace
}  // namespace quillane
