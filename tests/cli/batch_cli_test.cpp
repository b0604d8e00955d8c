#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/lockstep_kernel.h"
#include "process.h"
#include "program_run.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;
using Result = quillane::testing::ProgramResult;
using quillane::testing::Contents;

// The headless program in its own folder, for the files it writes.
class BatchCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("quillane_batch_cli_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `prefix quillane-sim args` in the shell; stderr is kept apart from stdout.
  Result Sim(const std::string& args, const std::string& prefix = "") const {
    return quillane::testing::RunProgram(prefix + std::string(QUILLANE_SIM_PATH) + " " + args,
                                         dir / "stderr.txt");
  }
  int FilesInDir() const {
    return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  std::string Path(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(BatchCli, LogsOfABatchAreTheSingleRunsOneAfterAnother) {
  const Result batch = Sim("--runs 4 --seed 18446744073709551614 --logs --quiet");
  ASSERT_EQ(batch.status, 0) << batch.err;
  std::string singles;
  for (const char* seed : {"18446744073709551614", "18446744073709551615", "0", "1"})
    singles += Sim(std::string("--seed ") + seed).out;
  EXPECT_EQ(batch.out, singles);
  EXPECT_EQ(batch.err, "");
}

// More runs than a worker takes at a time, so that the two workers interleave.
TEST_F(BatchCli, OneAndTwoThreadsWriteTheSameBytes) {
  const std::string args = "--runs 5000 --seed 7 --quiet --csv ";
  const Result one = Sim(args + Path("one.csv") + " --threads 1");
  const Result two = Sim(args + Path("two.csv") + " --threads 2");
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(one.out, two.out);  // the summary
  const std::string csv = Contents(Path("one.csv"));
  EXPECT_EQ(csv, Contents(Path("two.csv")));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5001);
  EXPECT_EQ(csv.rfind("run,seed,z_a,z_b,a_desirable,a_undesirable,b_desirable,b_undesirable,faded\n"
                      "0,7,",
                      0),
            0u);
  EXPECT_NE(csv.find("\n4999,5006,"), std::string::npos);
  const Result logsOne = Sim("--runs 3000 --seed 9 --logs --threads 1");
  const Result logsTwo = Sim("--runs 3000 --seed 9 --logs --threads 2");
  EXPECT_EQ(logsOne.out, logsTwo.out);
  EXPECT_EQ(std::count(logsOne.out.begin(), logsOne.out.end(), '\n'), 30000);
  EXPECT_EQ(FilesInDir(), 3);  // the two CSVs and their data package
}

TEST_F(BatchCli, SummaryNamesTheRunsAndTheStatistics) {
  const Result r = Sim("--runs 200 --seed 5");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Runs: 200, seeds 5 to 204\n", 0), 0u) << r.out;
  for (const char* part : {"sd (n-1)", "95% CI (Student t)", "z > 0:", "presented",
                           "undesirable attributed to B", "mean phi", "mean faded traces"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  EXPECT_EQ(r.err, "");  // stderr is no terminal: no progress bar
  EXPECT_EQ(Sim("--runs 3").err.rfind("seed: ", 0), 0u);
  // One run has no spread: the sample sd and the interval are not defined.
  const Result one = Sim("--runs 1 --seed 5");
  EXPECT_NE(one.out.find("sd (n-1) n/a   95% CI n/a"), std::string::npos) << one.out;
}

// The clamp line appears only where runs sit at the clamp; the bias lines always.
TEST_F(BatchCli, SummaryAddsTheBiasAndTheRunsAtTheClamp) {
  struct Case {
    std::string args;
    bool clamped;
  };
  const Case cases[] = {{"--runs 40 --seed 5 --set loss=0", true}, {"--runs 40 --seed 5", false}};
  for (const Case& c : cases) {
    const Result r = Sim(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.out.find("Bias: recalled minus presented\n  share of undesirable attributed to B: "),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n  phi: "), std::string::npos) << r.out;
    const std::string clamp =
        "  share of runs at the clamp (|r| = 1 to rounding, |z| >= 16): 1.0000; the mean and sd "
        "of z describe the clamp there, not the model\n";
    EXPECT_EQ(r.out.find(clamp) != std::string::npos, c.clamped) << r.out;
    EXPECT_EQ(r.out.find("at the clamp") != std::string::npos, c.clamped) << r.out;
  }
}

TEST_F(BatchCli, UsageErrorsExitTwoWithOneLineOnStderrAndNothingOnStdout) {
  for (const char* args : {"--runs 0", "--runs -3", "--runs abc", "--runs 18446744073709551616",
                           "--runs 5 --threads 0", "--runs 5 --threads 99999999999999999999",
                           "--runs 5 --frobnicate", "--csv x.csv", "--logs", "--runs"}) {
    const Result r = Sim(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A grid of two sweeps on one and on two threads: the same table, CSV and points CSV.
TEST_F(BatchCli, SweepsWriteTheSameBytesForAnyThreadCount) {
  const std::string args =
      "--runs 700 --seed 3 --quiet --sweep loss=0.2,0.5 --sweep exponent=1,3 --set fade=6 ";
  const Result one = Sim(args + "--csv " + Path("one.csv") + " --points-csv " + Path("one_p.csv") +
                         " --threads 1");
  const Result two = Sim(args + "--csv " + Path("two.csv") + " --points-csv " + Path("two_p.csv") +
                         " --threads 2");
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(one.out, two.out);
  EXPECT_EQ(one.out.rfind("Sweep: 4 points of 700 runs, seeds 3 to 702 at every point\n"
                          "Parameters at every point: fade=6",
                          0),
            0u)
      << one.out;
  EXPECT_EQ(Lines(one.out), 3 + 4);
  const std::string csv = Contents(Path("one.csv"));
  EXPECT_EQ(csv, Contents(Path("two.csv")));
  EXPECT_EQ(Contents(Path("one_p.csv")), Contents(Path("two_p.csv")));
  EXPECT_EQ(Lines(csv), 1 + 4 * 700);
  EXPECT_EQ(csv.rfind("point,loss,exponent,run,seed,z_a,z_b,recalled_a_desirable,", 0), 0u);
  EXPECT_NE(csv.find("\n0,0.2,1,0,3,"), std::string::npos);
  EXPECT_NE(csv.find("\n3,0.5,3,699,702,"), std::string::npos);
  const std::string points = Contents(Path("one_p.csv"));
  EXPECT_EQ(Lines(points), 1 + 4);
  EXPECT_EQ(points.rfind("point,loss,exponent,runs,z_a_mean,", 0), 0u);
  EXPECT_NE(points.find("\n2,0.5,1,700,"), std::string::npos);
}

// Run i of point p prints the lines of the single run with seed S + i and p's parameters.
TEST_F(BatchCli, RunsOfASweepAreTheSingleRunsOfItsPoints) {
  const Result batch =
      Sim("--runs 3 --seed 18446744073709551614 --sweep loss=0.1,0.6 --set b_desirable=18 --logs");
  ASSERT_EQ(batch.status, 0) << batch.err;
  std::string singles;
  for (const char* loss : {"0.1", "0.6"})
    for (const char* seed : {"18446744073709551614", "18446744073709551615", "0"})
      singles +=
          Sim(std::string("--seed ") + seed + " --set b_desirable=18 --set loss=" + loss).out;
  EXPECT_EQ(batch.out, singles);
}

// A sweep of the account runs each point with its account: run i of a point prints the lines of
// that account's single run with seed S + i, and the tables name the account of each point.
TEST_F(BatchCli, ASweepOfTheAccountRunsEachPointWithItsAccount) {
  const std::string sweep = "--runs 3 --seed 18446744073709551614 --set b_desirable=12 ";
  const Result batch = Sim(sweep + "--sweep account=regression,associative --logs");
  ASSERT_EQ(batch.status, 0) << batch.err;
  std::string singles;
  for (const char* account : {"regression", "associative"})
    for (const char* seed : {"18446744073709551614", "18446744073709551615", "0"})
      singles +=
          Sim(std::string("--seed ") + seed + " --set b_desirable=12 --account " + account).out;
  EXPECT_EQ(batch.out, singles);
  const Result table = Sim(sweep +
                           "--quiet --sweep account=associative,exemplar --sweep "
                           "a_desirable=10,11 --points-csv " +
                           Path("p.csv"));
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("    1  associative           11 "), std::string::npos) << table.out;
  const std::string points = Contents(Path("p.csv"));
  EXPECT_EQ(points.rfind("point,account,a_desirable,runs,", 0), 0u) << points;
  EXPECT_NE(points.find("\n1,associative,11,3,"), std::string::npos) << points;
  EXPECT_NE(points.find("\n2,exemplar,10,3,"), std::string::npos) << points;
}

// The runs of a batch give the same bytes on every path QUILLANE_KERNEL can choose: the plain
// path and the lockstep kernel on each instruction set this processor runs. A grid whose points
// change every parameter the kernel reads, with seeds across 2^64 - 1 to 0, a sweep with a
// design of other sizes between designs of the standard ones, sweeps over the counts and the
// feature blocks (one point of more features than the kernel takes); stretches of a point share
// chunks.
TEST_F(BatchCli, EveryKernelChoiceWritesTheSameBytes) {
  const std::string runs = "--runs 300 --seed 18446744073709551500 --quiet ";
  const std::string sweeps[] = {
      "--sweep loss=0,0.3,0.77,1 --sweep exponent=1,15 --set fade=0 --set shuffle_passes=1",
      "--sweep b_desirable=9,18,9 --set fade=26 --set shuffle_passes=100",
      "--sweep b_desirable=1,18,36 --sweep b_undesirable=0,8,20 --set a_desirable=40",
      "--sweep group_features=2,8 --sweep valence_noise=0,20,50 --set group_noise=12 "
      "--set valence_features=3"};
  std::vector<std::string> choices = {"plain", ""};
  for (const auto& target : quillane::kernel::AvailableKernelTargets())
    choices.push_back(target.name);
  for (const std::string& sweep : sweeps) {
    std::string expected[3];
    for (const std::string& choice : choices) {
      const Result r =
          Sim(runs + sweep + " --csv " + Path("runs.csv") + " --points-csv " + Path("points.csv"),
              "QUILLANE_KERNEL=" + choice + " ");
      ASSERT_EQ(r.status, 0) << choice << ": " << r.err;
      const std::string got[3] = {r.out, Contents(Path("runs.csv")), Contents(Path("points.csv"))};
      if (choice == "plain") std::copy(std::begin(got), std::end(got), expected);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got[i], expected[i]) << "QUILLANE_KERNEL=" << choice << ", " << sweep;
    }
  }
}

TEST_F(BatchCli, AnUnknownKernelChoiceIsAUsageError) {
  const Result r = Sim("--runs 5 --seed 1 --csv " + Path("runs.csv"), "QUILLANE_KERNEL=fastest ");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("QUILLANE_KERNEL must be one of plain, "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(", not 'fastest'"), std::string::npos) << r.err;
  EXPECT_EQ(FilesInDir(), 0);
}

TEST_F(BatchCli, TheSummaryOfADesignNamesItsParametersAndComparesItsCounts) {
  const Result r = Sim("--runs 50 --seed 2 --set loss=0.5 --set b_desirable=18");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Parameters: b_desirable=18, loss=0.5 (the others at their defaults)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  B desirable             18 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(presented 4/12 = 0.3333)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("of 48\n"), std::string::npos) << r.out;
  EXPECT_EQ(Sim("--runs 50 --seed 2").out.find("Parameters"), std::string::npos);
}

// Counts of four digits make a longer line; nothing else in the log changes.
TEST_F(BatchCli, ALargeDesignWritesItsCountsInFull) {
  const Result r =
      Sim("--seed 3 --set a_desirable=500 --set a_undesirable=100 --set b_desirable=250");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), 10);
  EXPECT_NE(r.out.find("\n  Cued Recall\n  750 0 0 104\nNormal End of Job\n"), std::string::npos)
      << r.out;
}

TEST_F(BatchCli, HelpListsEveryParameterWithItsDefaultAndValues) {
  const Result r = Sim("--help");
  ASSERT_EQ(r.status, 0);
  for (const char* line :
       {"  a_desirable       18    a whole number from 0 to 1000",
        "  loss              0.3   a number from 0 to 1",
        "  exponent          3     an odd whole number from 1 to 15",
        "  group_features    6     a whole number from 2 to 16",
        "  shuffle_passes    10    a whole number from 0 to 100", "--sweep", "--points-csv"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

TEST_F(BatchCli, BadParametersExitTwoWithOneLineNamingTheParameter) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"--set speed=3", "unknown parameter 'speed'"},
      {"--set loss=1.5", "loss must be a number from 0 to 1"},
      {"--set loss=abc", "loss must be a number from 0 to 1"},
      {"--set loss=nan", "loss must be a number from 0 to 1"},
      {"--set loss=-inf", "loss must be a number from 0 to 1"},
      {"--set exponent=2", "exponent must be an odd whole number from 1 to 15"},
      {"--set loss", "--set takes NAME=VALUE"},
      {"--set loss=0.1 --set loss=0.2", "loss is set twice"},
      {"--set fade=27", "fade must be a whole number from 0 to 26"},
      {"--runs 5 --sweep loss=0:1:0", "the step must not be 0"},
      {"--runs 5 --sweep loss=0:1:-0.5", "never reaches 1"},
      {"--runs 5 --sweep loss=0:1:0.00001", "more than 10000 points"},
      {"--runs 5 --sweep loss=0:1:0.01 --sweep a_desirable=0:100:1", "at most 10000"},
      {"--runs 5 --set loss=0.1 --sweep loss=0,0.5", "loss is both set and swept"},
      {"--runs 5 --sweep loss=0,1 --sweep loss=0.5", "loss is swept twice"},
      {"--runs 5 --sweep loss=0,1 --sweep fade=1,2 --sweep exponent=1 --sweep a_desirable=10 "
       "--sweep b_desirable=4",
       "at most 4 parameters"},
      {"--runs 5 --sweep b_desirable=2:16:2 --link b_undesirable=1:7:1",
       "--link b_undesirable has 7 values and b_desirable has 8"},
      {"--runs 5 --link fade=1,2", "no --sweep before it"},
      {"--experiment missing.toml", "cannot read missing.toml"},
      {"--runs 5 --sweep a_desirable=0:1000:500", "must total from 2 to 1000"},
      {"--sweep loss=0,1", "need --runs"},
      {"--points-csv p.csv", "need --runs"},
  };
  for (const Case& c : cases) {
    const Result r = Sim(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(Lines(r.err), 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
  EXPECT_EQ(FilesInDir(), 0);
}

// An error line repeats only so much of what was given, and a control character in it is
// escaped, so that the message stays one readable line.
TEST_F(BatchCli, ErrorLinesQuoteALimitedPartOfTheInputOnOneLine) {
  const std::string huge(100000, '7');
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"--set loss=" + huge, 2, "loss must be a number from 0 to 1, not '777"},
      {"--set " + huge + "=1", 2, "--set: unknown parameter '777"},
      {"--runs 5 --sweep loss=" + huge, 2, "--sweep loss=777"},
      {"--runs 5 --frobnicate" + huge, 2, "unknown option '--frobnicate777"},
      {"--runs 5 --seed 1 --csv \"" + Path("") + "$(printf 'new\nline')/x.csv\"", 1,
       "cannot create " + Path("") + "new\\nline/x.csv: No such file or directory"},
  };
  for (const Case& c : cases) {
    const Result r = Sim(c.args);
    const std::string label = c.args.substr(0, 40);
    EXPECT_EQ(r.status, c.status) << label;
    EXPECT_EQ(Lines(r.err), 1) << label << ": " << r.err;
    EXPECT_LT(r.err.size(), 1000u) << label;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << label << ": " << r.err;
  }
  EXPECT_EQ(FilesInDir(), 0);
}

TEST_F(BatchCli, ACsvThatCannotBeCreatedFailsBeforeAnyRun) {
  for (const std::string& target : {Path("missing/out.csv"), dir.string()}) {
    const Result r = Sim("--runs 100000000 --seed 1 --csv " + target);
    EXPECT_EQ(r.status, 1) << target;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;
  }
  // A points CSV likewise, and the per-run CSV that could be created is not left behind.
  for (const std::string& target : {Path("missing/points.csv"), dir.string()}) {
    const Result r = Sim("--runs 100000000 --seed 1 --sweep loss=0.1,0.2 --csv " +
                         Path("runs.csv") + " --points-csv " + target);
    EXPECT_EQ(r.status, 1) << target;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;
  }
  EXPECT_EQ(FilesInDir(), 0);
}

// A file size limit makes the writes of the CSV fail part-way, as a full disk would.
TEST_F(BatchCli, AFailedCsvWriteLeavesNoFile) {
  const Result r = Sim("--runs 5000 --seed 1 --csv " + Path("out.csv"), "ulimit -f 20; ");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
  EXPECT_EQ(FilesInDir(), 0);
}

// Logs that fail part-way, and logs small enough to fail only when flushed at the end, on a
// device that is always full (made here: the system's own nodes are never touched).
TEST_F(BatchCli, AFailedStdoutFailsTheBatchAndLeavesNoCsv) {
  if (!quillane::testing::MakeCharDevice(Path("full"), quillane::testing::MemoryMajor,
                                         quillane::testing::FullMinor))
    GTEST_SKIP() << "mknod is not allowed here";
  for (const char* runs : {"5000", "3"}) {
    const Result r = Sim(std::string("--runs ") + runs + " --logs --csv " + Path("out.csv") + " >" +
                         Path("full"));
    EXPECT_EQ(r.status, 1) << runs;
    EXPECT_NE(r.err.find("cannot write stdout"), std::string::npos) << r.err;
    EXPECT_EQ(FilesInDir(), 1) << runs;  // the device
  }
}

TEST_F(BatchCli, CtrlCExits130AndLeavesNoFile) {
  quillane::testing::Process sim(quillane::testing::Launch(
      {QUILLANE_SIM_PATH, "--runs", "1000000000", "--csv", Path("out.csv"), "--quiet"}));
  // Signals are caught before the CSV is opened.
  ASSERT_TRUE(sim.WaitUntilWriting(fs::canonical(dir).string()));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  sim.Signal(SIGINT);
  EXPECT_EQ(sim.Wait().code, 130);
  EXPECT_EQ(FilesInDir(), 0);
}

// Under a limit of address space, as on cluster nodes, the threads' stacks or the workers' memory
// run out at some limits: the batch runs on the threads that started, or fails with one line and
// no file; it never aborts. The limits scanned take in those where threads stop starting.
TEST_F(BatchCli, ALimitOfMemoryNeverAborts) {
#ifdef QUILLANE_SANITIZE
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit scanned";
#endif
  const std::string args = "--runs 3000 --seed 11 --threads 8 --quiet --csv ";
  const Result expected = Sim(args + Path("expected.csv"));
  ASSERT_EQ(expected.status, 0) << expected.err;
  const std::string expectedCsv = Contents(Path("expected.csv"));
  fs::remove(Path("expected.csv"));
  fs::remove(Path("datapackage.json"));
  int completed = 0;
  for (int megabytes = 40; megabytes <= 400; megabytes += 12) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    const Result r =
        Sim(args + Path("out.csv"), "ulimit -v " + std::to_string(megabytes * 1024) + "; exec ");
    if (r.status == 127) continue;  // the loader could not map the libraries
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << ": " << r.err;
    if (r.status == 0) {
      ++completed;
      EXPECT_EQ(r.out, expected.out);
      EXPECT_EQ(Contents(Path("out.csv")), expectedCsv);
      fs::remove(Path("out.csv"));
      fs::remove(Path("datapackage.json"));
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(r.err.starts_with("quillane-sim: ")) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      EXPECT_EQ(FilesInDir(), 0);
    }
  }
  EXPECT_GT(completed, 0);
}

}  // namespace
