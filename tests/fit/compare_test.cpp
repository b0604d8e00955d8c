/*
 * Tests the comparison of accounts in two ways. The in-process tests build a CompareRequest, pass
 * it through Compare() to RunCompare, and check the probabilities or the rendered texts. The
 * CompareCli tests run the simulator as a program, feed it data files kept under Path(), and check
 * its exit status, its two output streams and the files it leaves. An account's position in the
 * request is its position in the result, which the in-process tests rely on. Runs that must
 * succeed have fixed seeds, so their bounds are checked against repeatable numbers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "process.h"
#include "program_run.h"
#include "quillane/fit.h"
#include "scratch.h"
#include "sim_command.h"

namespace {

using quillane::CompareRequest;
using quillane::CompareResult;
using quillane::testing::Contents;
using quillane::testing::ProgramResult;

// The text is a bare name or name=low:high, and must be one that ReadFreeParameter accepts,
// because its result is dereferenced at once.
quillane::ComparedAccount Account(quillane::AccountId id, const char* free) {
  quillane::ComparedAccount account;
  account.design.account = id;
  account.free = {*quillane::ReadFreeParameter(free)};
  return account;
}

// The three accounts, one free parameter each, on data of 100 participants of the standard
// design made by `truth`; a tiny budget.
CompareRequest ThreeAccounts(const quillane::ModelParameters& truth) {
  CompareRequest request;
  // The order matters: Case::index in the first test names an account by its place here, 0 for
  // exemplar, 1 for associative and 2 for regression.
  request.accounts = {Account(quillane::AccountId::Exemplar, "loss"),
                      Account(quillane::AccountId::Associative, "learning_rate"),
                      Account(quillane::AccountId::Regression, "registration")};
  request.data = quillane::fit::SimulatedData(truth, 100, 3);
  request.seed = 2;
  // 900 simulations make fifteen rounds of 60 particles. The budget has to leave room beyond the
  // first round: 150 simulations for 100 particles is refused in the usage cases below.
  request.particles = 60;
  request.maxSimulations = 900;
  return request;
}

CompareResult Compare(const CompareRequest& request) {
  quillane::FitObserver quiet;
  // Stays false, so the run ends by its own rules and not by an interruption.
  const std::atomic<bool> stop = false;
  auto result = quillane::RunCompare(request, quiet, stop);
  EXPECT_TRUE(result) << result.error().message;
  return *result;
}

// On the standard design the accounts predict different shares and phi: the account that made
// the data is the most probable, and the probabilities sum to 1.
TEST(Compare, TheAccountThatMadeTheDataIsTheMostProbable) {
  struct Case {
    quillane::AccountId account;
    std::size_t index;
  };
  for (const Case c :
       {Case{quillane::AccountId::Exemplar, 0}, Case{quillane::AccountId::Associative, 1},
        Case{quillane::AccountId::Regression, 2}}) {
    quillane::ModelParameters truth;
    truth.account = c.account;
    // Set for all three truths; the other parameters keep their defaults whichever account makes
    // the data.
    truth.registration = 0.3;
    const CompareResult result = Compare(ThreeAccounts(truth));
    double total = 0;
    for (std::size_t m = 0; m < 3; ++m) {
      total += result.accounts[m].probability;
      if (m != c.index) {
        // Strictly less, so a tie with the account that made the data fails too.
        EXPECT_LT(result.accounts[m].probability, result.accounts[c.index].probability)
            << "data of account " << c.index << ", account " << m;
      }
    }
    EXPECT_NEAR(total, 1.0, 1e-9);
  }
}

// The weights hold the priors' volumes and the moves' normalising constants: two copies of one
// model share the probability, and a copy with half the prior's range where the data lie gets
// about twice the other's (2/3), as Bayes' rule says.
TEST(Compare, CopiesOfOneModelShareTheProbabilityByTheirPriors) {
  // Equal ranges give 1/2 each, so the first band is 0.4 to 0.6. A prior of 0:0.5 has density 2
  // where 0:1 has density 1, so the copy gets 2 / (2 + 1) = 0.667, inside 0.57 to 0.77. The bands
  // allow for sampling error with 200 particles.
  struct Case {
    const char* copyPrior;
    double low, high;  // the copy's probability
  };
  quillane::ModelParameters truth;
  // Lies inside both 0:1 and 0:0.5. Were it above 0.5, the narrower prior would exclude the truth
  // and the 2/3 would no longer follow.
  truth.loss = 0.3;
  for (const Case c : {Case{"loss=0:1", 0.4, 0.6}, Case{"loss=0:0.5", 0.57, 0.77}}) {
    CompareRequest request;
    quillane::ComparedAccount copy = Account(quillane::AccountId::Distinctive, c.copyPrior);
    copy.design.distinctiveness = 0;  // the exemplar memory to the bit
    request.accounts = {Account(quillane::AccountId::Exemplar, "loss=0:1"), copy};
    request.data = quillane::fit::SimulatedData(truth, 50, 9);
    request.seed = 1;
    request.particles = 200;
    request.maxSimulations = 2000;
    const double p = Compare(request).accounts[1].probability;
    EXPECT_GT(p, c.low) << c.copyPrior;
    EXPECT_LT(p, c.high) << c.copyPrior;
  }
}

// One and two threads: the same summary and posterior to the last byte.
TEST(Compare, OneAndTwoThreadsGiveTheSameBytes) {
  quillane::ModelParameters truth;
  truth.account = quillane::AccountId::Associative;
  CompareRequest request = ThreeAccounts(truth);
  request.threads = 1;
  const CompareResult one = Compare(request);
  request.threads = 2;
  const CompareResult two = Compare(request);
  // Both texts are made from the same request, whose threads is 2 by now, so a difference can only
  // come from the results.
  EXPECT_EQ(quillane::CompareSummaryText(request, one), quillane::CompareSummaryText(request, two));
  EXPECT_EQ(quillane::ComparePosteriorCsvText(request, one),
            quillane::ComparePosteriorCsvText(request, two));
  // Guards against an empty success: the equality has to cover a later generation, not just the
  // first.
  EXPECT_GT(one.generations.size(), 1u);
}

class CompareCli : public quillane::testing::SimCommand {};

// The posterior CSV: an account column, the union of the accounts' free parameters (empty where
// a particle's account lacks one), and weights whose sum per account is the printed probability.
TEST_F(CompareCli, ThePosteriorCsvSumsToEachAccountsProbability) {
  ASSERT_EQ(
      Sim("--runs 100 --seed 3 --account associative --csv " + Path("d.csv") + " --quiet").status,
      0);
  // A --free belongs to the --account before it, so exemplar gets loss and exponent, and
  // associative gets learning_rate.
  const ProgramResult r = Sim("compare " + Path("d.csv") +
                              " --seed 2 --particles 60 --max-simulations 900 --quiet"
                              " --account exemplar --free loss,exponent=1:7"
                              " --account associative --free learning_rate"
                              " --posterior-csv " +
                              Path("post.csv"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream csv(Contents(Path("post.csv")));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "particle,account,loss,exponent,learning_rate,weight,distance");
  std::map<std::string, double> sums;
  int rows = 0;
  while (std::getline(csv, line)) {
    ++rows;
    std::vector<std::string> fields;
    std::stringstream split(line);
    // Empty cells between commas come out as empty strings, so a row still splits into seven
    // fields when its account lacks a parameter. An empty last cell would be dropped, but the last
    // column is the distance.
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 7u) << line;
    const bool exemplar = fields[1] == "exemplar";
    EXPECT_EQ(fields[2].empty(), !exemplar) << line;
    EXPECT_EQ(fields[3].empty(), !exemplar) << line;
    EXPECT_EQ(fields[4].empty(), exemplar) << line;
    sums[fields[1]] += std::stod(fields[5]);
  }
  // --particles counts the particles of all accounts together, not 60 for each.
  EXPECT_EQ(rows, 60);
  for (const auto& [account, sum] : sums) {
    char shown[64];
    // Rebuilds the start of the printed row: a sum of 0.25 for exemplar gives the name padded to
    // 13 characters, a space, and 0.2500 right-aligned in 11. The leading newline ties the match
    // to the start of a line.
    std::snprintf(shown, sizeof shown, "\n%-13s %11.4f", account.c_str(), sum);
    EXPECT_NE(r.out.find(shown), std::string::npos) << account << "\n" << r.out;
  }
}

TEST_F(CompareCli, UsageErrorsExitTwoWithOneLineAndBadDataExitsOne) {
  // A valid data file, so that the compare cases below fail for their arguments and not for their
  // data.
  quillane::testing::WriteFile(Path("d.csv"),
                               "a_desirable,a_undesirable,b_desirable,b_undesirable\n18,8,9,4\n");
  const std::string data = Path("d.csv");
  const std::string two =
      " --account exemplar --free loss --account regression --free registration";
  // In order: no data file, no account, a single account, one account twice, an account without
  // --free, --free ahead of its account, and loss for regression. Then come a fixed count, an
  // unknown account, too small a budget and two data files. The recover cases lack --repeats, add
  // --truth, sweep a model parameter, give participants twice, sweep to 0 participants, or sweep
  // without --compare.
  const std::vector<std::string> cases = {
      "compare" + two,
      "compare " + data,
      "compare " + data + " --account exemplar --free loss",
      "compare " + data + " --account exemplar --free loss --account exemplar --free loss",
      "compare " + data + " --account exemplar --account regression --free registration",
      "compare " + data + " --free loss --account exemplar --account regression",
      "compare " + data + " --account exemplar --free loss --account regression --free loss",
      "compare " + data + two + " --set a_desirable=3",
      "compare " + data + " --account nobody --free loss",
      "compare " + data + two + " --particles 100 --max-simulations 150",
      "compare " + data + " " + data + two,
      "recover --compare --participants 10" + two,
      "recover --compare --repeats 2 --participants 10 --truth loss=0.2" + two,
      "recover --compare --repeats 2 --participants 10 --sweep loss=0.1,0.2" + two,
      "recover --compare --repeats 2 --participants 10 --sweep participants=10,20" + two,
      "recover --compare --repeats 2 --sweep participants=0,20" + two,
      "recover --repeats 2 --participants 10 --free loss --sweep b_undesirable=2,4",
  };
  for (const std::string& args : cases) {
    const ProgramResult r = Sim(args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.err;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
  quillane::testing::WriteFile(Path("bad.csv"),
                               "a_desirable,a_undesirable,b_desirable,b_undesirable\n18,8,x,4\n");
  const ProgramResult bad = Sim("compare " + Path("bad.csv") + two + " --seed 1");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("line 2, column b_desirable"), std::string::npos) << bad.err;
}

// recover --compare over a swept design: a table per point, naming its counts, with one row per
// account that made the data, its shares of choices summing to 1.
TEST_F(CompareCli, RecoverCompareTabulatesTheChoicesAtEachPoint) {
  const ProgramResult r =
      Sim("recover --compare --participants 100 --repeats 2 --seed 4 --particles 30"
          " --max-simulations 150 --quiet --account exemplar --free loss"
          " --account regression --free registration --sweep b_undesirable=2,4");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream table(r.out);
  std::string line;
  int rows = 0;
  while (std::getline(table, line)) {
    std::istringstream cells(line);
    std::string name;
    double exemplar = 0, regression = 0, truth = 0;
    // Keeps only lines made of a word and three numbers; headings and captions fail the extraction
    // and are skipped.
    if (!(cells >> name >> exemplar >> regression >> truth)) continue;
    ++rows;
    EXPECT_NEAR(exemplar + regression, 1.0, 1e-9) << line;
    EXPECT_GE(truth, 0.0);
    EXPECT_LE(truth, 1.0);
  }
  // Two sweep points with two accounts each.
  EXPECT_EQ(rows, 4) << r.out;
  // The comma after the last count keeps 2 from matching a longer number such as 20.
  EXPECT_NE(r.out.find("presented counts 18/8/9/2,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("presented counts 18/8/9/4,"), std::string::npos) << r.out;
}

TEST_F(CompareCli, CtrlCStopsTheComparisonAndLeavesNoFile) {
  ASSERT_EQ(Sim("--runs 200 --seed 3 --csv " + Path("d.csv") + " --quiet").status, 0);
  // Launched as a process of its own, since it must be signalled while it runs; the huge budget
  // keeps it from running out of simulations first.
  quillane::testing::Process sim(quillane::testing::Launch(
      {QUILLANE_SIM_PATH, "compare", Path("d.csv"), "--account", "exemplar", "--free", "loss",
       "--account", "regression", "--free", "registration", "--seed", "1", "--max-simulations",
       "100000000", "--posterior-csv", Path("post.csv"), "--quiet"}));
  ASSERT_TRUE(sim.WaitUntilWriting(std::filesystem::canonical(scratch.Dir()).string()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  sim.Signal(SIGINT);
  // 128 plus 2, the number of SIGINT, as shells report a program ended by that signal.
  EXPECT_EQ(sim.Wait().code, 130);
  EXPECT_FALSE(std::filesystem::exists(Path("post.csv")));
}

}  // namespace
