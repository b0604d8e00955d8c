/*
 * Runs whole batch and fit jobs in a fresh scratch directory and judges them by the files left
 * behind and by the errors returned. A request is built from text fields, a job is opened on it
 * with a setup that carries the spelling for messages and the named input files, then Run and
 * Finish are called in that order. The failure tests compare the directory or a file's contents
 * with what was there before, so a refusal that still leaves something behind counts as a failure.
 */
#include "quillane/job.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "error_of.h"
#include "quillane/experiment.h"
#include "scratch.h"

namespace quillane {
namespace {

using testing::Contents;
using testing::Listing;
using testing::Scratch;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Fields are read in the order given, which matters for those that build on an earlier one, such
// as a link after its sweep. A field that does not read fails the test but does not stop it, and
// the request is returned without a check of the fields against each other.
Request RequestOf(const Fields& fields) {
  Request request;
  for (const auto& [field, text] : fields)
    EXPECT_TRUE(ReadField(request, field, text, Spelling::Keyword)) << field << " " << text;
  return request;
}

// The inputs pair a description with a path. The description is what a refusal prints, as in "is
// the experiment file", so a test that expects such a message has to pass the same words here.
JobSetup KeywordSetup(std::vector<NamedInput> inputs = {}) {
  JobSetup setup;
  setup.spelling = Spelling::Keyword;
  setup.program = "quillane-test";
  setup.inputs = std::move(inputs);
  return setup;
}

// The request must have a seed, because it is dereferenced without a test. An error from opening,
// running or finishing comes back through the one result, so a caller learns that the job failed
// but not at which stage.
Result<> RunBatchJob(const Request& request, JobSetup setup) {
  auto job = BatchJob::Open(request, BatchOf(request, *request.seed), std::move(setup));
  if (!job) return PassOn(job);
  const std::atomic<bool> stop = false;
  return Then((*job)->Run({}, stop), [&] { return (*job)->Finish(); });
}

// A batch's outputs all come from the one job: the files, the package beside the CSVs and the
// saved experiment, which runs the same batch again.
TEST(BatchJob, WritesEveryOutputOfTheRequest) {
  Scratch scratch;
  // The sweep 0:1:0.5 gives loss the values 0, 0.5 and 1, so there are three points of 40 runs
  // each.
  const Request request = RequestOf({{"runs", "40"},
                                     {"seed", "3"},
                                     {"sweep", "loss=0:1:0.5"},
                                     {"csv", scratch.Path("runs.csv")},
                                     {"points_csv", scratch.Path("points.csv")},
                                     {"state", scratch.Path("state.json")},
                                     {"save_experiment", scratch.Path("again.toml")}});
  auto job = BatchJob::Open(request, BatchOf(request, 3), KeywordSetup());
  ASSERT_TRUE(job) << job.error().message;
  const std::atomic<bool> stop = false;
  ASSERT_TRUE((*job)->Run({}, stop));
  ASSERT_TRUE((*job)->Finish());
  // The whole listing is compared, so a leftover temporary file would fail here as surely as a
  // missing output. The request never names datapackage.json: the job adds it.
  const std::vector<std::string> expected = {"again.toml file", "datapackage.json file",
                                             "points.csv file", "runs.csv file", "state.json file"};
  EXPECT_EQ(Listing(scratch.Dir()), expected);
  // The eleven characters are exactly "point,loss,": the swept parameter's column comes straight
  // after the point's number.
  EXPECT_EQ(Contents(scratch.Path("runs.csv")).substr(0, 11), "point,loss,");
  EXPECT_NE(Contents(scratch.Path("datapackage.json")).find("\"points.csv\""), std::string::npos);
  // The saved experiment runs the same points again.
  const Result<Experiment> saved = ReadExperimentFile(scratch.Path("again.toml"));
  ASSERT_TRUE(saved) << saved.error().message;
  Request again;
  ASSERT_TRUE(ApplyExperiment(*saved, again, Spelling::Keyword));
  // The replay must not write over the first run's files, or the comparison below would prove
  // nothing. The other outputs are dropped and the points go to a new name.
  again.csv.reset();
  again.state.reset();
  again.saveExperiment.reset();
  again.pointsCsv = scratch.Path("points2.csv");
  // This also needs the seed to have survived the round trip through the file, since the helper
  // dereferences it and other draws would change the points.
  ASSERT_TRUE(RunBatchJob(again, KeywordSetup()));
  EXPECT_EQ(Contents(scratch.Path("points2.csv")), Contents(scratch.Path("points.csv")));
}

// Outputs that lead to one file, or to a file the job reads, are refused before anything is
// written, named as the front end names them.
TEST(BatchJob, RefusesOutputsThatShareAFileOrReplaceAnInput) {
  Scratch scratch;
  const std::string a = scratch.Path("a.csv"), toml = scratch.Path("e.toml");
  testing::WriteFile(toml, "runs = 5\n");
  struct Case {
    Fields outputs;
    Spelling spelling;
    std::string message;
  };
  // The first two cases are one clash in both spellings. The third clashes with a file the request
  // did not ask for by name, the data package that goes with a CSV. The last names a file that is
  // also listed as an input.
  const std::vector<Case> cases = {
      {{{"csv", a}, {"points_csv", a}},
       Spelling::Keyword,
       "csv " + a + " and points_csv " + a + " are the same file"},
      {{{"csv", a}, {"points_csv", a}},
       Spelling::Option,
       "--csv " + a + " and --points-csv " + a + " are the same file"},
      {{{"csv", scratch.Path("datapackage.json")}},
       Spelling::Keyword,
       "csv " + scratch.Path("datapackage.json") + " and the data package " +
           scratch.Path("datapackage.json") + " are the same file"},
      {{{"save_experiment", toml}},
       Spelling::Keyword,
       "save_experiment " + toml + " is the experiment file " + toml +
           ": an output never replaces an input"},
  };
  for (const Case& c : cases) {
    Fields fields = {{"runs", "5"}, {"seed", "1"}};
    fields.insert(fields.end(), c.outputs.begin(), c.outputs.end());
    JobSetup setup = KeywordSetup({{"the experiment file", toml}});
    // Only the job's own messages follow this spelling; the fields were still read as keywords.
    setup.spelling = c.spelling;
    const Result<> run = RunBatchJob(RequestOf(fields), setup);
    ASSERT_FALSE(run) << c.message;
    EXPECT_EQ(run.error().kind, ErrorKind::Usage);
    EXPECT_EQ(run.error().message, c.message);
    // The cases share one directory, so a file left by one of them would also show up in the next.
    EXPECT_EQ(Listing(scratch.Dir()), std::vector<std::string>{"e.toml file"});
  }
}

// A set is put in place together or not at all: an output that cannot be written (a full
// device) leaves the files the others would have replaced as they were, and nothing new.
TEST(BatchJob, AnOutputThatFailsLeavesEveryOtherAsItWas) {
  Scratch scratch;
  const std::string full = scratch.Path("full");
  // Making a device node usually needs privileges, so the test is skipped where that is not
  // possible.
  if (!testing::MakeCharDevice(full, testing::MemoryMajor, testing::FullMinor))
    GTEST_SKIP() << "no device nodes here";
  testing::WriteFile(scratch.Path("state.json"), "old\n");
  // Taken after the device and the old state file exist, so both must still be listed at the end.
  const std::vector<std::string> before = Listing(scratch.Dir());
  const Request request = RequestOf({{"runs", "50"},
                                     {"seed", "1"},
                                     {"sweep", "loss=0:1:0.5"},
                                     {"state", scratch.Path("state.json")},
                                     {"points_csv", scratch.Path("points.csv")},
                                     {"csv", full}});
  const Result<> run = RunBatchJob(request, KeywordSetup());
  ASSERT_FALSE(run);
  // Failure, not Usage: the request itself is good and only the writing goes wrong.
  EXPECT_EQ(run.error().kind, ErrorKind::Failure);
  EXPECT_NE(run.error().message.find(full), std::string::npos) << run.error().message;
  EXPECT_EQ(Contents(scratch.Path("state.json")), "old\n");
  EXPECT_EQ(Listing(scratch.Dir()), before);
}

// A fit's outputs: the posterior CSV with the data package describing it, and the saved
// experiment, which reads back as the same fit.
TEST(FitJob, WritesThePosteriorItsPackageAndTheExperiment) {
  Scratch scratch;
  // Forty simulations for 20 particles is the smallest number allowed, exactly twice the
  // particles, which keeps the fit short.
  const Request request = RequestOf({{"observed",
                                      "a_desirable=17,a_undesirable=7,"
                                      "b_desirable=10,b_undesirable=5"},
                                     {"participants", "20"},
                                     {"free", "loss"},
                                     {"particles", "20"},
                                     {"max_simulations", "40"},
                                     {"posterior_csv", scratch.Path("posterior.csv")},
                                     {"save_experiment", scratch.Path("fit.toml")}});
  ASSERT_TRUE(CheckFitRequest(request, Spelling::Keyword));
  // The request has no seed field, so the seed is given here.
  auto job = FitJob::Open(request, 7, KeywordSetup());
  ASSERT_TRUE(job) << job.error().message;
  const std::atomic<bool> stop = false;
  ASSERT_TRUE((*job)->Run({}, stop));
  ASSERT_TRUE((*job)->Finish());
  EXPECT_EQ(Contents(scratch.Path("posterior.csv")), (*job)->PosteriorCsv());
  const std::string package = Contents(scratch.Path("datapackage.json"));
  EXPECT_NE(package.find("\"name\": \"posterior\""), std::string::npos) << package;
  EXPECT_NE(package.find("\"name\": \"loss\""), std::string::npos) << package;
  // Named and titled as a fit, not as a batch of runs.
  EXPECT_NE(package.find("\"name\": \"quillane-fit\""), std::string::npos) << package;
  EXPECT_NE(package.find("\"title\": \"fit of "), std::string::npos) << package;
  EXPECT_EQ(package.find(" runs\""), std::string::npos) << package;
  const Result<Experiment> saved = ReadExperimentFile(scratch.Path("fit.toml"));
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_TRUE(saved->Fit());
}

// The fit's data is an input: no output may replace it.
TEST(FitJob, RefusesAnOutputThatReplacesItsData) {
  Scratch scratch;
  const std::string data = scratch.Path("data.csv");
  testing::WriteFile(data, "a_desirable,a_undesirable,b_desirable,b_undesirable\n1,2,3,4\n");
  const Request request = RequestOf({{"data", data}, {"free", "loss"}, {"posterior_csv", data}});
  // Opening alone must refuse this; the job is never run, and the contents check below confirms
  // that the data was not truncated on the way.
  const auto job = FitJob::Open(request, 1, KeywordSetup({{"the fit's data", data}}));
  ASSERT_FALSE(job);
  EXPECT_EQ(job.error().message, "posterior_csv " + data + " is the fit's data " + data +
                                     ": an output never replaces an input");
  EXPECT_EQ(Contents(data), "a_desirable,a_undesirable,b_desirable,b_undesirable\n1,2,3,4\n");
}

}  // namespace
}  // namespace quillane
