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

#include "process.h"
#include "scratch.h"
#include "program_run.h"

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
  EXPECT_EQ(FilesInDir(), 2);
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

TEST_F(BatchCli, ACsvThatCannotBeCreatedFailsBeforeAnyRun) {
  for (const std::string& target : {Path("missing/out.csv"), dir.string()}) {
    const Result r = Sim("--runs 100000000 --seed 1 --csv " + target);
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

}  // namespace
