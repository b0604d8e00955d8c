#include <gtest/gtest.h>

#include <string>

#include "report/csv_rows.h"
#include "run/seeded_run.h"
#include "run/text_log.h"

// Rows and log lines recorded from the program as it was before the model took its parameters:
// with every parameter at its default, runs must give them to the byte, whether the state was
// made for the standard design or for a larger one and then given the standard design.
namespace quillane {
namespace {

struct Recorded {
  std::uint64_t seed;
  const char* row;  // its CSV row as run 0
};

constexpr Recorded Rows[] = {
    {0, "0,0,0.753060340311026,-0.753060340311026,20,3,7,9,12\n"},
    {1, "0,1,1.1461376509115742,-1.1461376509115742,26,7,1,5,16\n"},
    {2, "0,2,0.6026475852906951,-0.6026475852906951,16,7,11,5,14\n"},
    {41, "0,41,0.6667931369241428,-0.6667931369241428,22,3,5,9,17\n"},
    {500, "0,500,0.10463937773860188,-0.10463937773860185,22,5,5,7,12\n"},
    {977, "0,977,1.9568057495160298,-1.9568057495160298,26,4,1,8,12\n"},
    {1000, "0,1000,0.17353148340925909,-0.17353148340925909,24,2,3,10,17\n"},
    {1234567, "0,1234567,0.8281391067757174,-0.8281391067757174,9,7,18,5,15\n"},
    {9007199254740993, "0,9007199254740993,1.528620920507023,-1.528620920507023,11,8,16,4,13\n"},
    {18446744073709551615ull,
     "0,18446744073709551615,-0.3135732185052072,0.3135732185052072,18,8,9,4,14\n"},
};

std::string RowOf(ModelState& model, std::uint64_t seed) {
  NullLog log;
  const RunRecord record{0, 0, seed, RunWithSeed(model, seed, log)};
  char row[CsvRowCapacity];
  return std::string(row, FormatCsvRow(record, row));
}

TEST(StandardDesign, GivesTheRecordedRows) {
  ModelState standard;
  ModelParameters larger;
  larger.a_desirable = 200;
  larger.group_noise = 30;
  ModelState reshaped(larger);
  reshaped.SetParameters({});
  for (const Recorded& r : Rows) {
    EXPECT_EQ(RowOf(standard, r.seed), r.row);
    EXPECT_EQ(RowOf(reshaped, r.seed), r.row);
  }
}

TEST(StandardDesign, GivesTheRecordedLog) {
  ModelState model;
  std::string text;
  TextLog log(text);
  RunWithSeed(model, 41, log);
  const std::string point(1, LocaleDecimalSeparator());
  EXPECT_EQ(text,
            "Experiment Starts\n  Exposure to stimuli\n  forgetting\n  Overall Evaluation\n  0" +
                point + "6668\n  -0" + point +
                "6668\n  Cued Recall\n  22 3 5 9\nNormal End of Job\n       *\n");
}

}  // namespace
}  // namespace quillane
