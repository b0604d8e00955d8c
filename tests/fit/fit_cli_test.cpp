/*
 * Tests the fit, recover and calibrate commands by running the simulator as a program. A typical
 * test has one Sim() call simulate a data file under Path(), a second fit it, and then reads the
 * summary from stdout, complaints from stderr and results from the files named on the command
 * line. Exit status 2 stands for a usage error, 1 for bad data and 130 for Ctrl-C. The checkpoint
 * test also calls RunFit in process, with StopAfter as observer, to get a checkpoint from the
 * middle of a fit that the program then resumes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>

#include "process.h"
#include "program_run.h"
#include "quillane/fit.h"
#include "scratch.h"
#include "sim_command.h"

namespace {

using quillane::testing::Contents;
using quillane::testing::ProgramResult;

class FitCli : public quillane::testing::SimCommand {};

// Counts newline characters, so a last line without one is not counted. A check for one line
// therefore also requires that the message ends its line.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A batch's per-run CSV of 40 participants with loss 0.5 is data whose fit covers 0.5; the
// posterior CSV holds every particle.
TEST_F(FitCli, AFitToABatchCsvCoversItsLoss) {
  ASSERT_EQ(Sim("--runs 40 --seed 3 --set loss=0.5 --csv " + Path("d.csv") + " --quiet").status, 0);
  const ProgramResult fit = Sim("fit " + Path("d.csv") +
                                " --free loss --seed 1 --threads 2 --particles 40"
                                " --max-simulations 240 --quiet --posterior-csv " +
                                Path("post.csv"));
  ASSERT_EQ(fit.status, 0) << fit.err;
  std::smatch interval;
  // Finds the row that starts with loss, skips three columns and captures the two ends of the
  // bracketed interval. The match refers into fit.out, which has to stay alive while interval is
  // read.
  ASSERT_TRUE(std::regex_search(fit.out, interval,
                                std::regex(R"(\nloss +\S+ +\S+ +\S+ +\[(\S+), (\S+)\])")))
      << fit.out;
  EXPECT_LE(std::stod(interval[1]), 0.5);
  EXPECT_GE(std::stod(interval[2]), 0.5);
  // 40 particles and the header.
  EXPECT_EQ(Lines(Contents(Path("post.csv"))), 41);
  // rfind from position 0 can only match at the start, so this tests how the file begins.
  EXPECT_EQ(Contents(Path("post.csv")).rfind("particle,loss,weight,distance\n", 0), 0u);
}

TEST_F(FitCli, UsageErrorsExitTwoWithOneLineAndNothingOnStdout) {
  quillane::testing::WriteFile(Path("d.csv"),
                               "a_desirable,a_undesirable,b_desirable,b_undesirable\n18,8,9,4\n");
  const std::string data = Path("d.csv");
  // Among the less obvious cases: loss both free and set, a count as a free parameter, a range
  // with its ends reversed, and a data file together with --observed. Means without --participants
  // are refused, as are a truth of 0.2 outside the prior 0.5:0.9 and any --truth for calibrate.
  // The last two ask for a plot with a .txt name and a checkpoint that would replace the data
  // file.
  const std::vector<std::string> cases = {
      "fit",
      "fit " + data,
      "fit " + data + " --free loss --set loss=0.2",
      "fit " + data + " --free loss --free loss",
      "fit " + data + " --free nonsense",
      "fit " + data + " --free a_desirable",
      "fit " + data + " --free loss=0.5:0.2",
      "fit " + data + " --free loss --particles 0",
      "fit " + data + " --free loss --frob",
      "fit " + data + " " + data + " --free loss",
      "fit " + data + " --free loss --observed a_desirable=18",
      "fit --free loss --observed a_desirable=18,a_undesirable=8,b_desirable=9,b_undesirable=4",
      "fit " + data + " --free loss --particles 100 --max-simulations 150",
      "recover --free loss --participants 10",
      "recover --free loss --repeats 2",
      "recover --free loss=0.5:0.9 --truth loss=0.2 --participants 10 --repeats 2",
      "calibrate --free loss --participants 10",
      "calibrate --free loss --repeats 2",
      "calibrate --free fade --participants 10 --repeats 2 --seed 1",
      "calibrate --free loss --truth loss=0.2 --participants 10 --repeats 2",
      "calibrate --free loss --participants 10 --repeats 2 --seed 1 --plot " + Path("c.txt"),
      "fit " + data + " --free loss --seed 1 --checkpoint " + data};
  for (const std::string& args : cases) {
    const ProgramResult r = Sim(args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.err;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(Lines(r.err), 1) << args << ": " << r.err;
  }
  // A parameter that moves none of the statistics compared cannot be learnt from them.
  for (const std::string name : {"fade", "shuffle_passes"}) {
    // loss is free as well and could be fitted alone, so the refusal is due to the second
    // parameter.
    const ProgramResult r = Sim("fit " + data + " --seed 1 --free loss --free " + name);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "quillane-sim: " + name +
                         " cannot be fitted: it moves none of the statistics a fit compares, so "
                         "it cannot be free\n");
  }
}

// A data file the fit refuses fails with one line naming the file, the line and the column.
TEST_F(FitCli, ABadDataFileExitsOneNamingItsLineAndColumn) {
  quillane::testing::WriteFile(
      Path("d.csv"), "a_desirable,a_undesirable,b_desirable,b_undesirable\n18,8,9,4\n18,8,9,x\n");
  const ProgramResult r = Sim("fit " + Path("d.csv") + " --free loss --seed 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("d.csv: line 3, column b_undesirable:"), std::string::npos) << r.err;
  // A data file that does not exist counts as bad data, not as a usage error.
  const ProgramResult missing = Sim("fit " + Path("none.csv") + " --free loss --seed 1");
  EXPECT_EQ(missing.status, 1);
}

// Means as a paper gives them, and a recovery, each print their table; without --seed the seed is
// reported on stderr.
TEST_F(FitCli, MeansAndRecoveryPrintTheirTables) {
  // Means may be fractional, and --participants says how many people they summarise. No --seed is
  // given, which is why stderr must begin with the seed.
  const ProgramResult means =
      Sim("fit --observed a_desirable=19.2,a_undesirable=6.1,b_desirable=7.8,b_undesirable=5.9"
          " --participants 40 --free loss --particles 40 --max-simulations 200 --quiet");
  ASSERT_EQ(means.status, 0) << means.err;
  EXPECT_EQ(means.err.rfind("seed: ", 0), 0u) << means.err;
  EXPECT_NE(means.out.find("posterior predictive check"), std::string::npos) << means.out;
  const ProgramResult recover =
      Sim("recover --truth loss=0.3 --free loss --participants 20 --repeats 2 --seed 2"
          " --particles 30 --max-simulations 150 --quiet");
  ASSERT_EQ(recover.status, 0) << recover.err;
  // The row holds the truth 0.3 and then three numbers of two decimals, each below 2. The space
  // that ends the pattern stops a third decimal from passing.
  EXPECT_TRUE(std::regex_search(recover.out, std::regex(R"(\nloss +0\.3( +[01]\.\d\d){3} )")))
      << recover.out;
}

// The chart is a picture of the format its name asks for, put in place with the posterior CSV;
// one file for both is refused.
TEST_F(FitCli, PlotWritesAPictureBesideThePosterior) {
  ASSERT_EQ(Sim("--runs 20 --seed 3 --csv " + Path("d.csv") + " --quiet").status, 0);
  // The part both runs share, so the second differs from the first only in its output files.
  const std::string fit = "fit " + Path("d.csv") +
                          " --free loss --free exponent=1:5 --seed 1 --particles 30"
                          " --max-simulations 100 --quiet";
  const ProgramResult drawn =
      Sim(fit + " --plot " + Path("fit.png") + " --posterior-csv " + Path("post.csv"));
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  // The eight-byte signature that opens a PNG file. substr gives a shorter string for a shorter
  // file, so an empty picture fails the comparison instead of throwing.
  EXPECT_EQ(Contents(Path("fit.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(Lines(Contents(Path("post.csv"))), 31);
  const ProgramResult shared =
      Sim(fit + " --plot " + Path("x.svg") + " --posterior-csv " + Path("x.svg"));
  // The clash of names is a usage error found before anything is written, hence no x.svg.
  EXPECT_EQ(shared.status, 2);
  EXPECT_FALSE(std::filesystem::exists(Path("x.svg")));
  // A calibration draws its rank histograms and coverage, put in place with its table.
  const ProgramResult calibrated =
      Sim("calibrate --free loss --participants 10 --repeats 3 --seed 1 --particles 20"
          " --max-simulations 60 --quiet --plot " +
          Path("calibration.svg"));
  ASSERT_EQ(calibrated.status, 0) << calibrated.err;
  EXPECT_EQ(calibrated.out.rfind("calibration: 3 fits of 10 participants", 0), 0u);
  // SVG is text, so the title can be searched for in the file itself.
  const std::string svg = Contents(Path("calibration.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("Quillane calibration: 3 fits of 10 participants"), std::string::npos);
}

// Stops a fit after the generation `last`, keeping the checkpoint it had reached.
class StopAfter final : public quillane::FitObserver {
 public:
  // Keeps a reference to the request, which must outlive the observer.
  StopAfter(const quillane::FitRequest& request, int last) : request_(request), last_(last) {}
  bool Generation(const quillane::GenerationRecord& record, const quillane::Population&) override {
    // Returning false stops the fit. With last 2, the indices up to 2 answer true and index 3
    // answers false.
    return record.index <= last_;
  }
  quillane::Result<> Reached(const quillane::FitState& state) override {
    // Overwrites the text at each state reached, so that it holds the latest checkpoint when the
    // fit stops.
    text = quillane::FitCheckpointText(request_, state);
    return {};
  }
  std::string text;

 private:
  const quillane::FitRequest& request_;
  int last_;
};

// A fit stopped after a generation goes on from its checkpoint to the very bytes of a fit that
// never stopped: the summary, and the checkpoint it leaves. A checkpoint of another fit, or a
// damaged one, is refused and left as it was.
TEST_F(FitCli, AFitResumedFromItsCheckpointEndsAsOneThatNeverStopped) {
  ASSERT_EQ(Sim("--runs 30 --seed 5 --set loss=0.4 --csv " + Path("d.csv") + " --quiet").status, 0);
  // Ends in --checkpoint and a space, so that each run appends its own file first and then its
  // seed.
  const std::string fit = "fit " + Path("d.csv") +
                          " --free loss --free exponent=1:7 --particles 60 --quiet --checkpoint ";
  const ProgramResult whole = Sim(fit + Path("whole.ck") + " --seed 2 --threads 2");
  ASSERT_EQ(whole.status, 0) << whole.err;

  // Must describe the same fit as the command line above: the same data, free parameters, seed and
  // particles. Otherwise the program would refuse the checkpoint as one of another fit. The thread
  // count may differ.
  quillane::FitRequest request;
  request.data = *quillane::ReadFitData(Path("d.csv"), request.design);
  request.free = {*quillane::ReadFreeParameter("loss"),
                  *quillane::ReadFreeParameter("exponent=1:7")};
  request.seed = 2;
  request.particles = 60;
  request.threads = 1;
  StopAfter stopping(request, 2);
  const std::atomic<bool> stop = false;
  // A fit stopped by its observer returns an error, not a partial result; the checkpoint in
  // stopping.text is what remains of it.
  ASSERT_FALSE(quillane::RunFit(request, stopping, stop));
  // Makes sure the checkpoint stands after three generations, so that the program resumes from the
  // middle.
  ASSERT_NE(stopping.text.find("\ngenerations 3\n"), std::string::npos) << stopping.text;
  quillane::testing::WriteFile(Path("part.ck"), stopping.text);
  // One thread here against two for the whole run, so the equality below also shows that the
  // thread count leaves the bytes unchanged.
  const ProgramResult resumed = Sim(fit + Path("part.ck") + " --seed 2 --threads 1");
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(resumed.out, whole.out);
  EXPECT_EQ(Contents(Path("part.ck")), Contents(Path("whole.ck")));

  // Cuts off the last 20 bytes, as if the file had been written only in part.
  const std::string damaged = stopping.text.substr(0, stopping.text.size() - 20);
  quillane::testing::WriteFile(Path("damaged.ck"), damaged);
  // Seed 3 against a checkpoint made with seed 2 is a usage error, status 2; a truncated file is
  // bad data, status 1.
  const struct {
    std::string args;
    std::string file;
    int status;
    std::string message;
  } refused[] = {
      {fit + Path("whole.ck") + " --seed 3", Path("whole.ck"), 2, "checkpoint of another fit"},
      {fit + Path("damaged.ck") + " --seed 2", Path("damaged.ck"), 1, "a damaged one"},
  };
  for (const auto& c : refused) {
    // Read before the run, to show that a refused checkpoint is not overwritten.
    const std::string before = Contents(c.file);
    const ProgramResult run = Sim(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Contents(c.file), before);
  }
}

// Ctrl-C during a fit stops it with the signal's status and leaves no file.
TEST_F(FitCli, CtrlCStopsTheFitAndLeavesNoFile) {
  ASSERT_EQ(Sim("--runs 200 --seed 3 --csv " + Path("d.csv") + " --quiet").status, 0);
  quillane::testing::Process sim(quillane::testing::Launch(
      {QUILLANE_SIM_PATH, "fit", Path("d.csv"), "--free", "loss", "--seed", "1",
       "--max-simulations", "100000000", "--posterior-csv", Path("post.csv"), "--quiet"}));
  // The signal must not come before the program has begun its work in the scratch directory. The
  // path is made canonical so that symbolic links in it are resolved.
  ASSERT_TRUE(sim.WaitUntilWriting(std::filesystem::canonical(scratch.Dir()).string()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  sim.Signal(SIGINT);
  EXPECT_EQ(sim.Wait().code, 130);
  // The posterior file must not exist at all after an interruption, not even in part.
  EXPECT_FALSE(std::filesystem::exists(Path("post.csv")));
}

}  // namespace
