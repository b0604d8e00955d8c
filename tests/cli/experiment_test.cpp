/*
 * Holds experiment files to the command line: the same settings must give the same SimOptions from
 * either, and options written out as an experiment must read back to the same points. The parser
 * tests work in-process, writing TOML text to a scratch folder through Parsed and comparing the
 * fields that ParseSimOptions returns. The later tests start the built quillane-sim through Sim,
 * then read the CSVs, data packages and saved experiments it leaves, and run it again from a saved
 * file to compare the results. Tests that touch files make their own Scratch, so the fixed file
 * names do not collide between them.
 */
#include "quillane/experiment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cli/sim_options.h"
#include "program_run.h"
#include "scratch.h"

namespace quillane {
namespace {

using testing::Contents;
using testing::ProgramResult;
using testing::Scratch;
using testing::WriteFile;

// The options of an experiment file with the command line's on top.
Result<SimOptions> Parsed(const Scratch& scratch, const std::string& text,
                          std::vector<std::string_view> args = {}) {
  // The arguments are string_views, so the string behind the path must outlive the parse. Being
  // static, it stays alive after the return too, until the next call assigns it. A second call
  // with the same scratch overwrites experiment.toml.
  static std::string path;
  path = scratch.Path("experiment.toml");
  WriteFile(path, text);
  // The pair goes in front, so args reads as a command line that names the file first and then the
  // settings laid over it.
  args.insert(args.begin(), {"--experiment", path});
  return ParseSimOptions(args);
}

// Keys within one [[sweep]] move together, and separate [[sweep]] tables are crossed. "2:16:2" is
// the eight values 2, 4, ... 16, paired one by one with 1 to 8, which keeps the ratio at 2 to 1 in
// every pair. The seed is 2^64 - 1, while a TOML integer is signed and ends at 2^63 - 1, hence the
// string.
constexpr const char* RatioByLoss = R"(# the minority at a fixed ratio, crossed with loss
runs = 40
seed = "18446744073709551615"  # beyond TOML's integers
threads = 2

[parameters]
fade = 4
loss = 0.25

[[sweep]]
b_desirable = "2:16:2"
b_undesirable = [1, 2, 3, 4, 5, 6, 7, 8]

[[sweep]]
exponent = [1, 3]

[outputs]
points_csv = "points.csv"
quiet = true
)";

TEST(ExperimentFile, AFileSaysWhatItsCommandLineWould) {
  Scratch scratch;
  const Result<SimOptions> file = Parsed(scratch, std::string(RatioByLoss));
  ASSERT_TRUE(file) << file.error().message;
  // The second key of a [[sweep]] corresponds to --link and a new [[sweep]] to another --sweep.
  // The temporary string from scratch.Path lives to the end of this full expression, so the view
  // of it is valid throughout the parse.
  const Result<SimOptions> line = ParseSimOptions(
      {"--runs", "40", "--seed", "18446744073709551615", "--threads", "2", "--set", "fade=4",
       "--set", "loss=0.25", "--sweep", "b_desirable=2:16:2", "--link", "b_undesirable=1:8:1",
       "--sweep", "exponent=1,3", "--points-csv", scratch.Path("points.csv").c_str(), "--quiet"});
  ASSERT_TRUE(line) << line.error().message;
  EXPECT_EQ(file->runs, line->runs);
  EXPECT_EQ(file->seed, line->seed);
  EXPECT_EQ(file->threads, line->threads);
  EXPECT_EQ(file->parameters, line->parameters);
  EXPECT_EQ(file->points, line->points);
  EXPECT_EQ(file->pointsCsv, line->pointsCsv);  // relative to the file's folder
  EXPECT_TRUE(file->quiet);
  // Eight linked pairs times two exponents; without the link it would be 8 x 8 x 2 = 128.
  EXPECT_EQ(file->points.size(), 16u);
  // The options carry the file's text as it was read, its comments included.
  EXPECT_EQ(file->experiment, RatioByLoss);
}

// A --set replaces the file's value of its parameter alone; a --sweep all of the file's sweeps;
// the other options their value.
TEST(ExperimentFile, TheCommandLineTakesThePlaceOfTheFilesSettings) {
  Scratch scratch;
  const Result<SimOptions> o = Parsed(scratch, RatioByLoss,
                                      {"--set", "loss=0.5", "--seed", "7", "--sweep", "fade=3,5",
                                       "--link", "exponent=1,3", "--points-csv", "-"});
  ASSERT_TRUE(o) << o.error().message;
  EXPECT_EQ(o->parameters.loss, 0.5);
  EXPECT_EQ(o->parameters.fade, 4);  // the file's, under the sweep
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->runs, 40u);
  // The linked fade and exponent count as one sweep, so a size above one would mean that sweeps of
  // the file had survived.
  ASSERT_EQ(o->sweeps.size(), 1u);
  EXPECT_EQ(o->points.size(), 2u);
  EXPECT_EQ(o->points[1].fade, 5);
  EXPECT_EQ(o->points[1].exponent, 3);
  // Only the file's dropped sweep gave b_desirable a value, so it is back at the model's default.
  EXPECT_EQ(o->points[1].b_desirable, ModelParameters{}.b_desirable);
  // "-" stands for standard output and is not joined to a folder as a file name would be.
  EXPECT_EQ(o->pointsCsv, "-");
}

// account = "NAME" is --account NAME: the file's parameters are then that account's, --account
// beside the file takes its place, and a saved experiment names the account with its parameters
// alone, reading back to the same points.
TEST(ExperimentFile, TheAccountIsNamedAsItsOption) {
  Scratch scratch;
  constexpr const char* Associative = R"(runs = 10
account = "associative"
[parameters]
exposure_passes = 4
[[sweep]]
learning_rate = [0.05, 0.2]
)";
  const Result<SimOptions> o = Parsed(scratch, Associative);
  ASSERT_TRUE(o) << o.error().message;
  ASSERT_EQ(o->points.size(), 2u);
  EXPECT_EQ(o->points[1].account, AccountId::Associative);
  EXPECT_EQ(o->points[1].exposure_passes, 4);
  // The second argument is the seed to write, whatever the options hold; this file gave none.
  const std::string text = ExperimentText(*o, 3, scratch.Dir().string());
  EXPECT_NE(text.find("account = 'associative'\n"), std::string::npos) << text;
  // The parser refuses a parameter that the account lacks, as the exemplar case below shows, so a
  // stray one in the saved text could keep it from reading back.
  EXPECT_EQ(text.find("loss"), std::string::npos) << text;
  const Result<SimOptions> again = Parsed(scratch, text);
  ASSERT_TRUE(again) << again.error().message << "\n" << text;
  EXPECT_EQ(again->points, o->points);
  // Only the account is replaced. The file's exposure_passes = 4 stays and is now checked against
  // the exemplar account, which has no such parameter.
  const Result<SimOptions> other = Parsed(scratch, Associative, {"--account", "exemplar"});
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().message, "the exemplar account has no parameter exposure_passes");
  const Result<SimOptions> unknown = Parsed(scratch, "account = \"prototype\"\n");
  ASSERT_FALSE(unknown);
  // The file's line and key come first, then the message of the option that the key stands for.
  EXPECT_NE(unknown.error().message.find(":1: account: --account: unknown account 'prototype'"),
            std::string::npos)
      << unknown.error().message;
}

// A [[sweep]] of the account takes its names as an array or a list in a string; a saved
// experiment writes them as an array, with only the parameters every swept account has, and
// reads back to the same points.
TEST(ExperimentFile, TheAccountCanBeSwept) {
  Scratch scratch;
  for (const char* sweep : {"account = [\"regression\", \"associative\"]\n",
                            "account = \"regression,associative\"\n"}) {
    const Result<SimOptions> o = Parsed(
        scratch, std::string("runs = 10\n[parameters]\nb_desirable = 12\n[[sweep]]\n") + sweep +
                     "[[sweep]]\na_desirable = [10, 11]\n[outputs]\nplot = \"s.svg\"\n"
                     "plot_slice = { account = \"associative\" }\n");
    ASSERT_TRUE(o) << o.error().message;
    // Two accounts times two values of a_desirable, with the later sweep changing fastest: points
    // 0 and 1 are regression with 10 and 11, points 2 and 3 associative with 10 and 11.
    ASSERT_EQ(o->points.size(), 4u);
    EXPECT_EQ(o->points[1].account, AccountId::Regression);
    EXPECT_EQ(o->points[1].a_desirable, 11);
    EXPECT_EQ(o->points[2].account, AccountId::Associative);
    EXPECT_EQ(o->points[2].b_desirable, 12);
    const std::string text = ExperimentText(*o, 3, scratch.Dir().string());
    EXPECT_NE(text.find("account = ['regression', 'associative']\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("group_features"), std::string::npos) << text;
    EXPECT_NE(text.find("plot_slice = { account = 'associative' }"), std::string::npos) << text;
    const Result<SimOptions> again = Parsed(scratch, text);
    ASSERT_TRUE(again) << again.error().message << "\n" << text;
    EXPECT_EQ(again->points, o->points);
    ASSERT_EQ(again->plotSlice.size(), 1u);
    // A slice holds its value as a double whatever the parameter, so an account is compared as the
    // number of its enumerator.
    EXPECT_EQ(again->plotSlice[0].value, static_cast<double>(AccountId::Associative));
  }
  const Result<SimOptions> unknown = Parsed(scratch, "[[sweep]]\naccount = [\"exemplar\", 2]\n");
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error().message.find("an array of account names"), std::string::npos)
      << unknown.error().message;
}

TEST(ExperimentFile, MistakesAreRefusedWithFileLineAndKey) {
  struct Case {
    const char* text;
    const char* says;  // after "experiment.toml:"
  };
  const Case cases[] = {
      {"runs = 5\nspeed = 2\n", "2: speed: unknown key"},
      {"runs = 5\n[parameters]\nloss = 0.1\nlos = 0.2\n", "4: parameters.los: unknown parameter"},
      {"[outputs]\ncsv = \"a.csv\"\npdf = \"a.pdf\"\n", "3: outputs.pdf: unknown key"},
      {"runs = \"5\"\n", "1: runs: expected an integer, not a string"},
      {"[parameters]\nfade = 4.5\n", "2: parameters.fade: expected an integer, not a number"},
      {"parameters = 3\n", "1: parameters: expected a table, not an integer"},
      {"runs = 5\n[[sweep]]\nloss = [0.1, \"x\"]\n", "3: sweep.loss: expected an array of numbers"},
      {"[outputs]\nquiet = 1\n", "2: outputs.quiet: expected true or false, not an integer"},
      {"runs = 0\n", "1: runs: --runs takes a whole number from 1"},
      {"runs = 5\n\n[parameters]\nloss = 1.5\n",
       "4: parameters.loss: loss must be a number from 0 to 1"},
      {"runs = 5\n[[sweep]]\nb_desirable = \"2:16:2\"\nb_undesirable = \"1:7:1\"\n",
       "4: sweep.b_undesirable: --link b_undesirable has 7 values and b_desirable has 8"},
      {"runs = 5\n[[sweep]]\nloss = \"0:1\"\n", "3: sweep.loss: --sweep loss=0:1: a range is"},
      {"seed = -1\n", "1: seed: --seed takes a whole number"},
      {"runs = 5\nruns = 6\n", "2: "},  // TOML's own errors name the line too
      {"runs = [5\n", "1: "},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    const Result<SimOptions> o = Parsed(scratch, c.text);
    ASSERT_FALSE(o) << c.text;
    EXPECT_EQ(o.error().kind, ErrorKind::Usage) << c.text;
    const std::string expected = scratch.Path("experiment.toml") + ":" + c.says;
    // Searching backwards from position 0 can match only there, so this demands a prefix; the path
    // and line must open the message.
    EXPECT_EQ(o.error().message.rfind(expected, 0), 0u) << o.error().message;
    // Errors of the TOML parser pass through here too, and must also come out as a single line.
    EXPECT_EQ(o.error().message.find('\n'), std::string::npos) << o.error().message;
  }
}

TEST(ExperimentFile, TheTextOfOptionsReadsBackToTheSameOptions) {
  Scratch scratch;
  // The slice is given together with --plot because the parser refuses it alone.
  const Result<SimOptions> o =
      Parsed(scratch, RatioByLoss,
             {"--plot-slice", "exponent=3", "--plot", scratch.Path("s.svg").c_str()});
  ASSERT_TRUE(o) << o.error().message;
  // The text is made for the scratch folder, which is where Parsed writes it, so its output paths
  // must lead back to the same files.
  const std::string text = ExperimentText(*o, 12345, scratch.Dir().string());
  const Result<SimOptions> again = Parsed(scratch, text);
  ASSERT_TRUE(again) << again.error().message << "\n" << text;
  // The seed passed in wins over the 18446744073709551615 that the options hold.
  EXPECT_EQ(again->seed, 12345u);
  EXPECT_EQ(again->runs, o->runs);
  EXPECT_EQ(again->threads, o->threads);
  EXPECT_EQ(again->parameters, o->parameters);
  EXPECT_EQ(again->points, o->points);
  EXPECT_EQ(again->pointsCsv, o->pointsCsv);
  EXPECT_EQ(again->plot, o->plot);
  ASSERT_EQ(again->plotSlice.size(), 1u);
  EXPECT_EQ(again->plotSlice[0].value, 3);
  // Seeds beyond TOML's integers are written as text.
  const std::string large = ExperimentText(*o, UINT64_MAX, scratch.Dir().string());
  EXPECT_NE(large.find("seed = \"18446744073709551615\"\n"), std::string::npos) << large;
}

TEST(LinkedSweeps, ALinkJoinsTheSweepBeforeItWithAsManyValues) {
  const Result<SimOptions> o =
      ParseSimOptions({"--runs", "2", "--sweep", "b_desirable=2:16:2", "--link",
                       "b_undesirable=1:8:1", "--sweep", "loss=0.1,0.2", "--sweep", "fade=3,4"});
  ASSERT_TRUE(o) << o.error().message;
  // Eight linked pairs x 2 losses x 2 fades. Each pair spans four points in a row, so point 4 is
  // the first of the second pair (4, 2) and point 31 the last of the eighth (16, 8).
  ASSERT_EQ(o->points.size(), 32u);
  EXPECT_EQ(o->points[31].b_desirable, 16);
  EXPECT_EQ(o->points[31].b_undesirable, 8);
  EXPECT_EQ(o->points[4].b_desirable, 4);
  EXPECT_EQ(o->points[4].b_undesirable, 2);
  struct Case {
    std::vector<std::string_view> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--runs", "2", "--sweep", "b_desirable=2:16:2", "--link", "b_undesirable=1:7:1"},
       "--link b_undesirable has 7 values and b_desirable has 8"},
      {{"--runs", "2", "--link", "b_undesirable=1:7:1"}, "no --sweep before it"},
      {{"--runs", "2", "--sweep", "loss=0.1,0.2", "--link", "loss=0.3,0.4"}, "loss is swept twice"},
      {{"--runs", "2", "--sweep", "loss=0.1,0.2", "--link", "fade=1:2"},
       "--link fade=1:2: a range"},
      {{"--runs", "2", "--set", "fade=3", "--sweep", "loss=0.1,0.2", "--link", "fade=3,4"},
       "fade is both set and swept"},
      {{"--sweep", "loss=0.1,0.2", "--link", "fade=3,4"}, "need --runs"},
      {{"--runs", "2", "--sweep", "loss=0.1,0.2", "--plot-slice", "loss=0.1"}, "needs --plot"},
  };
  for (const Case& c : cases) {
    const Result<SimOptions> bad = ParseSimOptions(c.args);
    ASSERT_FALSE(bad) << c.says;
    EXPECT_EQ(bad.error().kind, ErrorKind::Usage);
    EXPECT_NE(bad.error().message.find(c.says), std::string::npos) << bad.error().message;
  }
}

// The arguments are pasted into one shell command line, so they may hold a redirection, and a path
// with spaces would need quoting.
ProgramResult Sim(const Scratch& scratch, const std::string& args) {
  return testing::RunProgram(std::string(QUILLANE_SIM_PATH) + " " + args,
                             scratch.Path("stderr.txt"));
}

// Splits at every comma and knows nothing of quotes, so it suits only headers of plain names.
std::vector<std::string> HeaderOf(const std::string& csv) {
  std::vector<std::string> names;
  const std::string line = csv.substr(0, csv.find('\n'));
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    // For the last name comma is npos, and the huge count that results is cut to the end of the
    // line by substr.
    names.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

// Beside the CSVs: each one's columns with their types, and the facts of the batch.
TEST(DataPackage, DescribesTheCsvsBesideItWithTheFactsOfTheBatch) {
  Scratch scratch;
  // Kept in a variable because the package must repeat these arguments word for word in its
  // command.
  const std::string args =
      "--runs 30 --seed 5 --sweep b_desirable=2,4 --link b_undesirable=1,2 "
      "--sweep loss=0.1,0.2 --set fade=4 --quiet --csv " +
      scratch.Path("runs.csv") + " --points-csv " + scratch.Path("points.csv");
  const ProgramResult r = Sim(scratch, args);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto package = nlohmann::json::parse(Contents(scratch.Path("datapackage.json")));
  EXPECT_EQ(package["profile"], "tabular-data-package");
  ASSERT_EQ(package["resources"].size(), 2u);
  for (const auto& [index, name] : {std::pair{0, "runs"}, std::pair{1, "points"}}) {
    const auto& resource = package["resources"][index];
    EXPECT_EQ(resource["name"], name);
    EXPECT_EQ(resource["path"], std::string(name) + ".csv");
    std::vector<std::string> fields;
    for (const auto& field : resource["schema"]["fields"]) fields.push_back(field["name"]);
    // Vectors compare in order, so the schema must list the columns just as the header does.
    EXPECT_EQ(fields, HeaderOf(Contents(scratch.Path(std::string(name) + ".csv")))) << name;
  }
  std::map<std::string, std::string> types;
  for (const auto& field : package["resources"][0]["schema"]["fields"])
    types[field["name"]] = field["type"];
  EXPECT_EQ(types["seed"], "integer");
  EXPECT_EQ(types["b_undesirable"], "integer");
  EXPECT_EQ(types["loss"], "number");
  EXPECT_EQ(types["z_a"], "number");
  const auto& facts = package["quillane"];
  EXPECT_EQ(facts["seed"], 5);
  EXPECT_EQ(facts["runs"], 30);
  EXPECT_EQ(facts["command"], "quillane-sim " + args);
  EXPECT_EQ(facts["parameters"]["fade"], 4);
  EXPECT_EQ(facts["parameters"]["loss"], 0.3);  // the standard design's
  // The outer index picks the sweep and the inner one the parameter within it, so [0][1] is the
  // one linked to b_desirable.
  EXPECT_EQ(facts["sweeps"][0][1]["parameter"], "b_undesirable");
  EXPECT_EQ(facts["sweeps"][0][1]["values"], nlohmann::json::parse("[1, 2]"));
  EXPECT_EQ(facts["sweeps"][1][0]["values"], nlohmann::json::parse("[0.1, 0.2]"));
  EXPECT_EQ(facts["program"].get<std::string>().rfind("quillane-sim ", 0), 0u);
  const std::string title = package["title"];
  EXPECT_NE(
      title.find("seed 5 · 30 runs per point · fade=4 · b_desirable+b_undesirable (2) × loss (2)"),
      std::string::npos)
      << title;
  // Plain CSV readers see no comment lines.
  EXPECT_EQ(Contents(scratch.Path("points.csv")).rfind("point,b_desirable,b_undesirable,loss,", 0),
            0u);
}

// A CSV on standard output has no package; CSVs in two folders have one each.
TEST(DataPackage, OneBesideTheCsvsOfEachFolderAndNoneForStandardOutput) {
  Scratch scratch;
  std::filesystem::create_directory(scratch.Path("sub"));
  ASSERT_EQ(Sim(scratch, "--runs 3 --seed 1 --quiet --csv - --points-csv " +
                             scratch.Path("sub/p.csv") + " > " + scratch.Path("out.csv"))
                .status,
            0);
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("datapackage.json")));
  const auto package = nlohmann::json::parse(Contents(scratch.Path("sub/datapackage.json")));
  ASSERT_EQ(package["resources"].size(), 1u);
  EXPECT_EQ(package["resources"][0]["path"], "p.csv");
  // The CSV asks for the very name that the data package beside it would take, which is refused as
  // a usage error.
  const ProgramResult clash =
      Sim(scratch, "--runs 3 --seed 1 --quiet --csv " + scratch.Path("datapackage.json"));
  EXPECT_EQ(clash.status, 2);
  EXPECT_NE(clash.err.find("data package"), std::string::npos) << clash.err;
}

// A batch seeded from the clock writes the experiment it ran, and that file alone runs it again
// to the same bytes; its seed is read exactly as a double.
TEST(SaveExperiment, AClockSeededBatchIsRunAgainFromTheFileItSaved) {
  Scratch scratch;
  const ProgramResult first =
      Sim(scratch,
          "--runs 50 --sweep b_desirable=2:6:2 --link b_undesirable=1:3:1 --quiet "
          "--points-csv " +
              scratch.Path("p.csv") + " --save-experiment " + scratch.Path("e.toml"));
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.err.rfind("seed: ", 0), 0u) << first.err;
  // Skips the six characters of "seed: "; stoull then stops at the first character that is not a
  // digit.
  const std::uint64_t seed = std::stoull(first.err.substr(6));
  // Up to 2^53 a double holds every whole number exactly, while 2^53 + 1 would already be rounded,
  // and a JSON reader may well use doubles.
  EXPECT_LT(seed, std::uint64_t{1} << 53);
  const std::string points = Contents(scratch.Path("p.csv"));
  const std::string experiment = Contents(scratch.Path("e.toml"));
  EXPECT_NE(experiment.find("seed = " + std::to_string(seed) + "\n"), std::string::npos);
  EXPECT_NE(experiment.find("points_csv = 'p.csv'\n"), std::string::npos) << experiment;
  // With the first CSV gone, the comparison below can pass only if the second run wrote its own.
  std::filesystem::remove(scratch.Path("p.csv"));
  const ProgramResult again = Sim(scratch, "--experiment " + scratch.Path("e.toml"));
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(Contents(scratch.Path("p.csv")), points);
  // The second run has written this package anew, and it must hold the saved file's text
  // unchanged.
  const auto package = nlohmann::json::parse(Contents(scratch.Path("datapackage.json")));
  EXPECT_EQ(package["quillane"]["experiment"], experiment);
  EXPECT_EQ(package["quillane"]["seed"], seed);
}

TEST(SaveExperiment, AFitIsRunAgainFromTheFileItSavedAndOnlyByFit) {
  Scratch scratch;
  const std::string data = std::string(QUILLANE_SOURCE_DIR) + "/docs/fit-example.csv";
  const ProgramResult first =
      Sim(scratch, "fit " + data +
                       " --free loss=0:1 --particles 20 --max-simulations 60 --seed 3 --quiet "
                       "--posterior-csv " +
                       scratch.Path("post.csv") + " --save-experiment " + scratch.Path("fit.toml"));
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string posterior = Contents(scratch.Path("post.csv"));
  const std::string experiment = Contents(scratch.Path("fit.toml"));
  EXPECT_NE(experiment.find("[fit]\n"), std::string::npos) << experiment;
  EXPECT_EQ(experiment.find("loss = "), std::string::npos) << experiment;  // free, not set
  std::filesystem::remove(scratch.Path("post.csv"));
  const ProgramResult again = Sim(scratch, "fit --experiment " + scratch.Path("fit.toml"));
  ASSERT_EQ(again.status, 0) << again.err;
  // The first line names the data file as given: here by its path from the experiment's folder.
  EXPECT_EQ(again.out.substr(again.out.find('\n')), first.out.substr(first.out.find('\n')));
  EXPECT_EQ(Contents(scratch.Path("post.csv")), posterior);
  // The same file without the fit command must be turned away, not run as a batch.
  const ProgramResult batch = Sim(scratch, "--experiment " + scratch.Path("fit.toml"));
  EXPECT_EQ(batch.status, 2);
  EXPECT_NE(batch.err.find("[fit]: a fit's experiment runs with quillane-sim fit --experiment"),
            std::string::npos)
      << batch.err;
}

}  // namespace
}  // namespace quillane
