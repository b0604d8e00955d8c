/*
 * Checks how text fields become a request, and how bad ones are refused with an error that carries
 * a kind, a field and a message. A table of bad requests is read and checked twice, once with
 * option names and once with keyword names, and the field reported must be the same both times.
 * The later tests call the fit's own check directly, turn a good request into a batch and compare
 * its members, and test the limits on the number of worker threads.
 */
#include "quillane/request.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quillane {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The request of the fields read in order and checked as a batch (or a fit, when it has data
// or free parameters): the first error.
Result<> Refusal(const Fields& fields, Spelling spelling) {
  // Each call starts from an empty request, so nothing carries over between cases or between the
  // two spellings of one case.
  Request request;
  // Reading stops at the first field that fails, so an error found while reading hides whatever
  // the check of the whole request would have said.
  for (const auto& [field, text] : fields)
    if (Result<> read = ReadField(request, field, text, spelling); !read) return read;
  // One fit field is enough to choose the fit's check, which is how half-given fits are reached:
  // data without free parameters is told that it needs one, and free parameters without data are
  // told that they need data.
  const bool fit = request.data || request.observed || !request.free.empty();
  return fit ? CheckFitRequest(request, spelling) : CheckBatchRequest(request, spelling);
}

// One bad request with the error expected in each spelling. The two messages are equal where the
// text names only a parameter or an account, as in "loss is set twice", and differ where it names
// a field.
struct Bad {
  Fields fields;
  // This is not always the field that was typed last or that holds the odd value. A linked
  // parameter the account lacks is reported under sweep, and a fit with free parameters but no
  // data is reported under data, which was never given.
  std::string field;    // the field the error is about
  std::string option;   // the message with options' names
  std::string keyword;  // the message with keywords' names
};

// Several rows sit right on a limit. 18446744073709551616 is 2^64, one more than the largest
// number of runs. 9223372036854775808 is 2^63, fine alone, but two points make it 2^64 runs in
// all, which no longer fits. Shard 3/3 fails because K counts from 0 and must stay below M. With
// 100 particles, 150 simulations fall short of the 200 needed. The sweep 0:2:1 is refused for its
// end value, 2, so the end of a range belongs to it. Order matters in some rows: a link must
// follow its sweep.
const std::vector<Bad> BadRequests = {
    {{{"runs", "0"}},
     "runs",
     "--runs takes a whole number from 1 to 18446744073709551615",
     "runs takes a whole number from 1 to 18446744073709551615"},
    {{{"runs", "18446744073709551616"}},
     "runs",
     "--runs takes a whole number from 1 to 18446744073709551615",
     "runs takes a whole number from 1 to 18446744073709551615"},
    {{{"seed", "-1"}},
     "seed",
     "--seed takes a whole number from 0 to 18446744073709551615",
     "seed takes a whole number from 0 to 18446744073709551615"},
    {{{"threads", "0"}},
     "threads",
     "--threads takes a whole number from 1 to 256",
     "threads takes a whole number from 1 to 256"},
    {{{"threads", "999"}},
     "threads",
     "--threads takes a whole number from 1 to 256",
     "threads takes a whole number from 1 to 256"},
    {{{"set", "loss=2"}},
     "set",
     "loss must be a number from 0 to 1, not '2'",
     "loss must be a number from 0 to 1, not '2'"},
    {{{"set", "colour=1"}},
     "set",
     "--set: unknown parameter 'colour'",
     "unknown parameter 'colour'"},
    {{{"set", "loss"}},
     "set",
     "--set takes NAME=VALUE, not 'loss'",
     "a parameter takes NAME=VALUE, not 'loss'"},
    {{{"set", "loss=0.1"}, {"set", "loss=0.2"}}, "set", "loss is set twice", "loss is set twice"},
    {{{"sweep", "loss=0,1"}, {"sweep", "loss=0.5"}},
     "sweep",
     "loss is swept twice",
     "loss is swept twice"},
    {{{"set", "loss=0.5"}, {"sweep", "loss=0,1"}},
     "sweep",
     "loss is both set and swept",
     "loss is both set and swept"},
    {{{"sweep", "loss=0:2:1"}},
     "sweep",
     "--sweep loss=0:2:1: loss must be a number from 0 to 1, not '2'",
     "sweep loss=0:2:1: loss must be a number from 0 to 1, not '2'"},
    {{{"link", "fade=0,1"}},
     "link",
     "--link fade=0,1: no --sweep before it",
     "link fade=0,1: no sweep before it"},
    {{{"sweep", "loss=0,1"}, {"link", "fade=0,1,2"}},
     "link",
     "--link fade has 3 values and loss has 2: linked parameters need as many",
     "link fade has 3 values and loss has 2: linked parameters need as many"},
    {{{"shard", "3/3"}},
     "shard",
     "--shard takes K/M, whole numbers with 0 <= K < M",
     "shard takes K/M, whole numbers with 0 <= K < M"},
    {{{"runs", "10"}, {"shard", "0/3"}},
     "shard",
     "--shard needs --state FILE for the shard's statistics",
     "shard needs state FILE for the shard's statistics"},
    {{{"runs", "10"}, {"shard", "0/3"}, {"state", "s.json"}, {"points_csv", "p.csv"}},
     "shard",
     "a shard has only part of the points' runs: give --points-csv and --plot to merge",
     "a shard has only part of the points' runs: give points_csv and plot to merge"},
    {{{"runs", "9223372036854775808"}, {"sweep", "loss=0,0.5"}},
     "runs",
     "--runs times the number of points must be below 2^64",
     "runs times the number of points must be below 2^64"},
    {{{"csv", ""}}, "csv", "--csv needs a file name", "csv needs a file name"},
    {{{"particles", "5"}},
     "particles",
     "--particles takes a whole number from 10 to 1000000",
     "particles takes a whole number from 10 to 1000000"},
    {{{"participants", "0"}},
     "participants",
     "--participants takes a whole number from 1 to 1000000",
     "participants takes a whole number from 1 to 1000000"},
    {{{"participants", "1000001"}},
     "participants",
     "--participants takes a whole number from 1 to 1000000",
     "participants takes a whole number from 1 to 1000000"},
    {{{"free", "speed"}},
     "free",
     "--free: unknown parameter 'speed'",
     "free: unknown parameter 'speed'"},
    {{{"free", "loss,loss"}}, "free", "loss is free twice", "loss is free twice"},
    {{{"data", "d.csv"}, {"free", "loss"}, {"set", "loss=0.5"}},
     "free",
     "loss is both free and set",
     "loss is both free and set"},
    {{{"data", "d.csv"}, {"free", "loss"}, {"particles", "100"}, {"max_simulations", "150"}},
     "max_simulations",
     "--max-simulations must be at least twice --particles",
     "max_simulations must be at least twice particles"},
    {{{"observed", "a_desirable=1"}, {"free", "loss"}},
     "participants",
     "--observed needs --participants N",
     "observed needs participants N"},
    {{{"free", "loss"}},
     "data",
     "fit needs a data file or --observed",
     "fit needs a data file or observed"},
    {{{"data", "d.csv"}},
     "free",
     "fit needs at least one --free parameter",
     "fit needs at least one free parameter"},
    {{{"speed", "1"}}, "speed", "unknown field 'speed'", "unknown field 'speed'"},
    {{{"plot", "x.gif"}},
     "plot",
     "--plot takes a file name ending in .png, .svg or .pdf, not 'x.gif'",
     "plot takes a file name ending in .png, .svg or .pdf, not 'x.gif'"},
    {{{"plot_slice", "loss"}},
     "plot_slice",
     "--plot-slice takes NAME=VALUE, not 'loss'",
     "plot_slice takes NAME=VALUE, not 'loss'"},
    {{{"plot_slice", "loss=2"}},
     "plot_slice",
     "--plot-slice: loss must be a number from 0 to 1, not '2'",
     "plot_slice: loss must be a number from 0 to 1, not '2'"},
    {{{"sweep", "loss=0:1:0.5"}, {"plot", "a.svg"}, {"plot_slice", "fade=2"}},
     "plot_slice",
     "--plot-slice: fade is not swept",
     "plot_slice: fade is not swept"},
    {{{"sweep", "loss=0:1:0.5"}, {"plot", "a.svg"}, {"plot_slice", "loss=0.25"}},
     "plot_slice",
     "--plot-slice: loss is not swept to 0.25",
     "plot_slice: loss is not swept to 0.25"},
    {{{"account", "Exemplar"}},
     "account",
     "--account: unknown account 'Exemplar' (the accounts: exemplar, distinctive, associative, "
     "regression)",
     "account: unknown account 'Exemplar' (the accounts: exemplar, distinctive, associative, "
     "regression)"},
    // A parameter the account lacks, however it is given and whichever comes first.
    {{{"set", "loss=0.2"}, {"account", "regression"}},
     "set",
     "the regression account has no parameter loss",
     "the regression account has no parameter loss"},
    {{{"account", "associative"}, {"sweep", "exponent=1,3"}},
     "sweep",
     "the associative account has no parameter exponent",
     "the associative account has no parameter exponent"},
    {{{"account", "distinctive"}, {"data", "d.csv"}, {"free", "registration"}},
     "free",
     "the distinctive account has no parameter registration",
     "the distinctive account has no parameter registration"},
    {{{"sweep", "b_desirable=4,9"}, {"link", "distinctiveness=0,1"}},
     "sweep",
     "the exemplar account has no parameter distinctiveness",
     "the exemplar account has no parameter distinctiveness"},
    // A sweep of the account: each name known, each parameter set or swept one every account of
    // it has, and no account given beside it.
    {{{"sweep", "account=exemplar,prototype"}},
     "sweep",
     "--sweep account=exemplar,prototype: unknown account 'prototype' (the accounts: exemplar, "
     "distinctive, associative, regression)",
     "sweep account=exemplar,prototype: unknown account 'prototype' (the accounts: exemplar, "
     "distinctive, associative, regression)"},
    {{{"set", "loss=0.3"}, {"sweep", "account=exemplar,regression"}},
     "set",
     "the regression account has no parameter loss",
     "the regression account has no parameter loss"},
    {{{"sweep", "account=distinctive,associative"}, {"sweep", "distinctiveness=0,1"}},
     "sweep",
     "the associative account has no parameter distinctiveness",
     "the associative account has no parameter distinctiveness"},
    {{{"sweep", "loss=0.1,0.2"}, {"link", "account=distinctive,regression"}},
     "sweep",
     "the regression account has no parameter loss",
     "the regression account has no parameter loss"},
    {{{"account", "regression"}, {"sweep", "account=exemplar,regression"}},
     "sweep",
     "account is both given and swept",
     "account is both given and swept"},
    {{{"sweep", "account=exemplar"}, {"sweep", "account=regression"}},
     "sweep",
     "account is swept twice",
     "account is swept twice"},
};

// Messages are compared in full, so a change to any wording, limit or list of accounts has to be
// made in the table as well.
TEST(Request, BadTextsAreRefusedNamingTheirFieldInEachSpelling) {
  for (const Bad& bad : BadRequests) {
    const Result<> option = Refusal(bad.fields, Spelling::Option);
    const Result<> keyword = Refusal(bad.fields, Spelling::Keyword);
    // A request that is wrongly accepted has no error to look at, so the test ends here and later
    // rows are not tried. The message printed identifies the row. The comparisons below only
    // record a mismatch and go on.
    ASSERT_FALSE(option) << bad.option;
    ASSERT_FALSE(keyword) << bad.keyword;
    EXPECT_EQ(option.error().kind, ErrorKind::Usage) << bad.option;
    EXPECT_EQ(option.error().field, bad.field) << bad.option;
    EXPECT_EQ(keyword.error().field, bad.field) << bad.keyword;
    EXPECT_EQ(option.error().message, bad.option);
    EXPECT_EQ(keyword.error().message, bad.keyword);
  }
}

// A fit built without the request layer is still checked, and its errors name the field, never
// a front end's spelling of it.
TEST(Request, TheFitsOwnChecksNameTheFieldNotAnOption) {
  // Each change spoils one thing in a request that was good before. The lambdas capture nothing,
  // which is what lets them convert to a plain function pointer.
  struct Case {
    void (*change)(FitRequest&);
    std::string field;
  };
  // The values break the limits seen in the table above: 5 particles are below 10, 999 threads are
  // above 256, and 10 simulations are fewer than twice even the smallest allowed number of
  // particles.
  const Case cases[] = {
      {[](FitRequest& r) { r.free.clear(); }, "free"},
      {[](FitRequest& r) { r.particles = 5; }, "particles"},
      {[](FitRequest& r) { r.maxSimulations = 10; }, "max_simulations"},
      {[](FitRequest& r) { r.threads = 999; }, "threads"},
      {[](FitRequest& r) { r.data.participants = 0; }, "participants"},
      {[](FitRequest& r) { r.free.push_back(*ReadFreeParameter("fade")); }, "free"},
  };
  for (const Case& c : cases) {
    // Built anew for every case, so that one change cannot mask the next.
    FitRequest request;
    // A fit needs at least one free parameter and at least one participant, so both are filled in
    // before the request can pass. The result is dereferenced unchecked, so the name must be one
    // that reads.
    request.free = {*ReadFreeParameter("loss")};
    request.data.participants = 10;
    // Shows that the starting request passes, so the refusal that follows can only come from the
    // change.
    ASSERT_TRUE(CheckFit(request));
    c.change(request);
    const Result<> checked = CheckFit(request);
    ASSERT_FALSE(checked) << c.field;
    EXPECT_EQ(checked.error().kind, ErrorKind::Usage) << c.field;
    EXPECT_EQ(checked.error().field, c.field);
    // Option names begin with two dashes, so finding none shows that no option's spelling got into
    // the message.
    EXPECT_EQ(checked.error().message.find("--"), std::string::npos) << checked.error().message;
  }
}

TEST(Request, AGoodRequestIsTheBatchItSays) {
  Request request;
  // The link comes after the sweep it belongs to, and the shard is accepted only because a state
  // file is given too.
  const Fields fields = {{"runs", "40"},
                         {"seed", "7"},
                         {"threads", "2"},
                         {"account", "distinctive"},
                         {"set", "fade=3"},
                         {"sweep", "b_desirable=2,4"},
                         {"link", "b_undesirable=1,2"},
                         {"shard", "1/2"},
                         {"state", "s.json"}};
  for (const auto& [field, text] : fields)
    ASSERT_TRUE(ReadField(request, field, text, Spelling::Keyword)) << field;
  ASSERT_TRUE(CheckBatchRequest(request, Spelling::Keyword));
  // The seed is passed separately from the request; here it is the one just read, so the batch
  // must show 7.
  const Batch batch = BatchOf(request, *request.seed);
  EXPECT_EQ(batch.runs, 40u);
  EXPECT_EQ(batch.seed, 7u);
  EXPECT_EQ(batch.threads, 2);
  EXPECT_EQ(batch.parameters.fade, 3);
  EXPECT_EQ(batch.parameters.account, AccountId::Distinctive);
  // The link adds no sweep of its own: it is kept inside the sweep it follows. The two parameters
  // move together, giving the pairs 2 with 1 and 4 with 2, not four combinations.
  ASSERT_EQ(batch.sweeps.size(), 1u);
  EXPECT_EQ(batch.sweeps[0].linked.size(), 1u);
  // Must hold before the shard is dereferenced on the next line. Shards count from 0, so 1/2 has
  // index 1 and is the second of two.
  ASSERT_TRUE(batch.shard);
  EXPECT_EQ(batch.shard->index, 1u);
  EXPECT_TRUE(DesignOf(batch));
}

// Zero asks for the hardware's number, which differs between machines, so only its bounds can be
// tested: at least one worker and no more than the limit. A number that is asked for within the
// limit comes back as it is.
TEST(Request, TheThreadsAskedForOrTheHardwaresWithinTheLimit) {
  EXPECT_EQ(WorkerThreads(3), 3);
  EXPECT_GE(WorkerThreads(0), 1);
  EXPECT_LE(WorkerThreads(0), MaxThreads);
}

}  // namespace
}  // namespace quillane
