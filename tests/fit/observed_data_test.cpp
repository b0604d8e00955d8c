/*
 * Pins down how observed recall data gets into the fit by three routes: CSV text with a row per
 * participant, a line of means given with a participant count, and the free parameters with their
 * ranges. Each test passes text straight to a reader and checks either the parsed value or the
 * error, so no file is opened and the name passed in serves only for messages. The two data
 * readers also take a ModelParameters, whose default design of 18, 8, 9 and 4 behaviours fixes the
 * totals that the counts must meet: 27 desirable and 12 undesirable.
 */
#include "fit/observed_data.h"

#include <gtest/gtest.h>

#include "quillane/fit.h"

namespace {

using quillane::ModelParameters;
using quillane::fit::ReadParticipantCsv;

constexpr const char* Header = "a_desirable,a_undesirable,b_desirable,b_undesirable\n";

// Each file the fit must refuse, and the start of the one line that names the place.
TEST(ParticipantCsv, RefusesEachFaultNamingFileLineAndColumn) {
  struct Case {
    std::string text;
    // Only the beginning of the expected message, so the wording after it may change freely.
    std::string where;
  };
  // A total is checked once both its counts are known, so the fault is put on the group B column:
  // 17 + 9 is 26 desirable, not 27. The row 20,-1,7,13 does meet both totals, so only the check on
  // the single count can refuse it. Where no column name applies, as in a short row or broken
  // quoting, the column's number stands instead.
  const std::vector<Case> cases = {
      {"", "d.csv: line 1, column 1: the file is empty"},
      {Header, "d.csv: line 2, column 1: no participant"},
      {"a_desirable,a_undesirable,b_desirable\n18,8,9\n", "d.csv: line 1, column b_undesirable:"},
      {std::string(Header) + "18,8,9,4\n17,8,9,4\n", "d.csv: line 3, column b_desirable:"},
      {std::string(Header) + "18,8,9,5\n", "d.csv: line 2, column b_undesirable:"},
      {std::string(Header) + "18,8,9,4\n20,-1,7,13\n", "d.csv: line 3, column a_undesirable:"},
      {std::string(Header) + "18,8,9,4\n18,8,8.5,4\n", "d.csv: line 3, column b_desirable:"},
      {std::string(Header) + "18,8,x,4\n", "d.csv: line 2, column b_desirable:"},
      {std::string(Header) + "18,8,9\n", "d.csv: line 2, column 4:"},
      {"a_desirable,a_undesirable,b_desirable,b_undesirable,favours_a\n18,8,9,4,2\n",
       "d.csv: line 2, column favours_a:"},
      {"a_desirable,a_undesirable,b_desirable,b_undesirable,b_desirable\n18,8,9,4,9\n",
       "d.csv: line 1, column b_desirable: the header names the column b_desirable twice"},
      {std::string(Header) + "18,8,\"9,4\n",
       "d.csv: line 2, column 3: a quoted field does not end"},
      {std::string(Header) + "18,8,\"9\"x,4\n", "d.csv: line 2, column 3: text follows a quoted"},
      {std::string(Header) + "18,8,9," + std::string(5000, '4') + "\n",
       "d.csv: line 2, column 4: a field of more than 1024 bytes"},
      // Sums past the counts' type are refused before they are added.
      {std::string(Header) + "9223372036854775807,8,9223372036854775807,4\n",
       "d.csv: line 2, column a_desirable: '9223372036854775807' is not a count"},
      {std::string(Header) + "18,8,9,4\n18,8,9,4,\x1b" + std::string(400, 'x') + "\n",
       "d.csv: line 3, column 5: the row has 5 fields"},
      {std::string(Header) + "18,8,\x1b" + std::string(400, 'x') + ",4\n",
       "d.csv: line 2, column b_desirable: '\\x1bxxx"},
  };
  for (const Case& c : cases) {
    const auto read = ReadParticipantCsv(c.text, "d.csv", ModelParameters{});
    // Stops here if the text was accepted, as the checks below need an error to read.
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error().kind, quillane::ErrorKind::Failure) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(read.error().message.rfind(c.where, 0), 0u) << read.error().message;
    EXPECT_EQ(read.error().message.find('\n'), std::string::npos) << read.error().message;
    // The inputs with 400 and 5000 repeated characters make this bound matter: a message may not
    // echo a long field whole.
    EXPECT_LE(read.error().message.size(), 200u) << read.error().message;
  }
}

// CSV rules: a quoted field may hold commas and doubled quotes; a count may be written as a
// number ("18.0"), as favours_a may ("1.0").
TEST(ParticipantCsv, ReadsQuotedFieldsAndWholeNumbersWrittenAsDecimals) {
  // The comma inside the quoted note must not shift the later columns, and the blanks around 27
  // and 0 are accepted.
  const auto read = ReadParticipantCsv(
      "\"a_desirable\",a_undesirable,note,b_desirable,b_undesirable,favours_a\n"
      "18.0,8,\"one, \"\"two\"\"\",9,4,1.0\n 27 , 0 ,\"\",0,12,0\n",
      "q.csv", ModelParameters{});
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->participants, 2u);
  // Indices follow the order of the header: 0 is a_desirable, (18 + 27) / 2, and 2 is b_desirable,
  // (9 + 0) / 2.
  EXPECT_DOUBLE_EQ(read->meanCounts[0], 22.5);
  EXPECT_DOUBLE_EQ(read->meanCounts[2], 4.5);
  EXPECT_DOUBLE_EQ(*read->favoursA, 0.5);
}

// More participants than a fit takes are refused while reading, naming the file and the line.
TEST(ParticipantCsv, RefusesMoreRowsThanAFitTakes) {
  std::string text = Header;
  for (int i = 0; i <= 1000000; ++i) text += "18,8,9,4\n";
  const auto read = ReadParticipantCsv(text, "big.csv", ModelParameters{});
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message,
            "big.csv: line 1000002: more than 1000000 participants, the most a fit takes");
}

// A batch's CSV (extra columns, the recalled_ spelling of a sweep, CRLF line ends, favours_a
// partly given) reads as data; the means, the mean phi and the share favouring A follow the rows.
TEST(ParticipantCsv, ReadsBothSpellingsAndIgnoresOtherColumns) {
  const auto plain = ReadParticipantCsv(
      "run,seed,z_a,a_desirable,a_undesirable,b_desirable,b_undesirable,favours_a\r\n"
      "0,1,0.5,18,8,9,4,1\r\n1,2,-0.5,27,0,0,12,\r\n2,3,0,0,12,27,0,0.5\r\n",
      "p.csv", ModelParameters{});
  ASSERT_TRUE(plain) << plain.error().message;
  EXPECT_EQ(plain->participants, 3u);
  EXPECT_DOUBLE_EQ(plain->meanCounts[0], 15);
  // The b_undesirable counts are 4, 12 and 0.
  EXPECT_DOUBLE_EQ(plain->meanCounts[3], 16.0 / 3);
  // Phi of the tables: 0 (the presented table), 1 (all desirable to A) and -1.
  EXPECT_NEAR(*plain->meanPhi, 0, 1e-12);
  // The empty favours_a of the second row is left out rather than read as 0, so the share is (1 +
  // 0.5) / 2 = 0.75.
  EXPECT_EQ(plain->favoursParticipants, 2u);
  EXPECT_DOUBLE_EQ(*plain->favoursA, 0.75);

  const auto recalled = ReadParticipantCsv(
      "point,loss,recalled_a_desirable,recalled_a_undesirable,recalled_b_desirable,"
      "recalled_b_undesirable\n0,0.1,27,12,0,0\n",
      "s.csv", ModelParameters{});
  ASSERT_TRUE(recalled) << recalled.error().message;
  EXPECT_DOUBLE_EQ(recalled->meanCounts[1], 12);
  // Without a favours_a column the share is absent, not zero.
  EXPECT_FALSE(recalled->favoursA);
}

TEST(ObservedMeans, ReadsMeansAndRefusesWhatIsNotAMean) {
  // Means may be fractional, but must still meet the design's totals: 19.5 + 7.5 = 27 and 6 + 6 =
  // 12.
  const auto means = quillane::ReadFitMeans(
      "a_desirable=19.5,a_undesirable=6,b_desirable=7.5,b_undesirable=6,favours_a=0.6", 40,
      ModelParameters{});
  ASSERT_TRUE(means) << means.error().message;
  EXPECT_EQ(means->participants, 40u);
  // Phi belongs to each participant's own table, so it cannot be worked out from mean counts.
  EXPECT_FALSE(means->meanPhi);
  EXPECT_DOUBLE_EQ(*means->favoursA, 0.6);
  // In order: a missing count, a value that is no number, a desirable total of 29, an unknown
  // name, a share above 1 and a name given twice.
  for (const char* bad : {"a_desirable=18,a_undesirable=8,b_desirable=9",
                          "a_desirable=18,a_undesirable=8,b_desirable=9,b_undesirable=x",
                          "a_desirable=20,a_undesirable=8,b_desirable=9,b_undesirable=4",
                          "a_desirable=18,a_undesirable=8,b_desirable=9,b_undesirable=4,z=1",
                          "a_desirable=18,a_undesirable=8,b_desirable=9,b_undesirable=4,"
                          "favours_a=2",
                          "a_desirable=18,a_undesirable=8,b_desirable=9,b_undesirable=4,"
                          "b_undesirable=4"}) {
    const auto read = quillane::ReadFitMeans(bad, 40, ModelParameters{});
    ASSERT_FALSE(read) << bad;
    // Faults in given means are Usage errors, whereas faults in a CSV are Failure.
    EXPECT_EQ(read.error().kind, quillane::ErrorKind::Usage) << bad;
  }
}

TEST(FreeParameter, ReadsRangesAndRefusesTheDesignAndEmptyRanges) {
  // A bare name takes the parameter's default range.
  const auto exponent = quillane::ReadFreeParameter("exponent");
  ASSERT_TRUE(exponent);
  EXPECT_EQ(exponent->low, 1);
  EXPECT_EQ(exponent->high, 15);
  const auto loss = quillane::ReadFreeParameter("loss=0.1:0.7");
  ASSERT_TRUE(loss);
  EXPECT_EQ(loss->low, 0.1);
  EXPECT_EQ(loss->high, 0.7);
  // A count belongs to the design and cannot be freed. A range must rise, stay within the
  // parameter's bounds (a loss of 2 is above 1) and have both ends; 2 is no valid exponent, being
  // even.
  for (const char* bad : {"a_desirable", "loss=0.5:0.5", "loss=0.7:0.1", "loss=0:2", "exponent=2:5",
                          "loss=0.1", "nonsense"})
    EXPECT_FALSE(quillane::ReadFreeParameter(bad)) << bad;
}

}  // namespace
