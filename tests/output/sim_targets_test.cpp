#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "scratch.h"

namespace quillane::testing {
namespace {

namespace fs = std::filesystem;

// The headless program writing its CSV into every kind of target, while it succeeds, while its
// writes fail and while it is killed; afterwards the test looks at what is on disk.

enum class Target { NewName, ExistingFile, Symlink, LongName, Fifo, CharDevice, Dash };
enum class Outcome { Success, FileSizeLimit, DiskFull, Signal };

struct Case {
  Target target;
  Outcome outcome;
  int signal = 0;
};

const char* TargetName(Target target) {
  static const char* const names[] = {"NewName", "ExistingFile", "Symlink", "LongName",
                                      "Fifo",    "CharDevice",   "Dash"};
  return names[static_cast<int>(target)];
}

bool IsRegular(Target target) {
  return target <= Target::LongName;
}

constexpr const char* SuccessRuns = "3000";        // more than one buffer of CSV
constexpr const char* EndlessRuns = "1000000000";  // stopped by a signal or a failed write
constexpr long FileSizeLimit = 20 * 1024;
const std::string LongName = std::string(246, 'n') + ".csv";  // 250 bytes

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Target target : {Target::NewName, Target::ExistingFile, Target::Symlink, Target::LongName,
                        Target::Fifo, Target::CharDevice, Target::Dash})
    cases.push_back({target, Outcome::Success});
  for (Target target : {Target::NewName, Target::ExistingFile, Target::Symlink, Target::LongName}) {
    cases.push_back({target, Outcome::FileSizeLimit});
    cases.push_back({target, Outcome::DiskFull});
  }
  // A reader that goes away (Fifo), a device that is full (CharDevice) and a full stdout (Dash).
  for (Target target : {Target::Fifo, Target::CharDevice, Target::Dash})
    cases.push_back({target, Outcome::FileSizeLimit});
  for (Target target : {Target::NewName, Target::ExistingFile, Target::Symlink, Target::LongName,
                        Target::Fifo, Target::CharDevice})
    for (int signal : {SIGHUP, SIGPIPE, SIGKILL})
      cases.push_back({target, Outcome::Signal, signal});
  for (Target target : {Target::NewName, Target::ExistingFile})
    for (int signal : {SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGALRM})
      cases.push_back({target, Outcome::Signal, signal});
  return cases;
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << TargetName(c.target) << "/" << static_cast<int>(c.outcome) << "/" << c.signal;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  static const char* const outcomes[] = {"Success", "WriteFails", "DiskFull", "Signal"};
  std::string name = std::string(TargetName(info.param.target)) + "_" +
                     outcomes[static_cast<int>(info.param.outcome)];
  if (info.param.signal) name += std::string("_") + sigabbrev_np(info.param.signal);
  return name;
}

// The CSV of the successful runs, written once into a plain new file.
const std::string& ReferenceCsv() {
  static const std::string csv = [] {
    Scratch scratch;
    Process sim(Launch({QUILLANE_SIM_PATH, "--runs", SuccessRuns, "--seed", "11", "--quiet",
                        "--csv", scratch.Path("reference.csv")}));
    EXPECT_EQ(sim.Wait().code, 0);
    return Contents(scratch.Path("reference.csv"));
  }();
  return csv;
}

class SimTarget : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    folder = scratch.Dir() / "t";
    fs::create_directories(folder);
    if (GetParam().outcome == Outcome::DiskFull) {
      disk.emplace(folder.string(), "64k");
      if (!disk->Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    }
  }

  // Lays out the target in the folder; returns the name given to --csv and sets `written`, the
  // file that gets the rows.
  std::optional<std::string> Lay() {
    const Case& c = GetParam();
    const auto old = [&](const fs::path& path) {
      fs::create_directories(path.parent_path());
      WriteFile(path.string(), "old\n");
      chmod(path.c_str(), 0640);
      if (geteuid() == 0) chown(path.c_str(), 1234, 5678);
    };
    switch (c.target) {
      case Target::NewName:
        written = folder / "out.csv";
        return written.string();
      case Target::LongName:
        written = folder / LongName;
        return written.string();
      case Target::ExistingFile:
        written = folder / "out.csv";
        old(written);
        return written.string();
      case Target::Symlink:
        written = folder / "data" / "real.csv";
        old(written);
        fs::create_symlink("data/real.csv", folder / "link.csv");
        return (folder / "link.csv").string();
      case Target::Fifo:
        mkfifo((folder / "fifo").c_str(), 0644);
        // Reads all, or one buffer and then goes away.
        reader.emplace((folder / "fifo").string(),
                       c.outcome == Outcome::FileSizeLimit ? 1 : FifoReader::All);
        return (folder / "fifo").string();
      case Target::CharDevice: {
        const unsigned minor = c.outcome == Outcome::FileSizeLimit ? FullMinor : NullMinor;
        if (!MakeCharDevice((folder / "device").string(), MemoryMajor, minor)) return {};
        return (folder / "device").string();
      }
      case Target::Dash:
        if (c.outcome == Outcome::FileSizeLimit &&
            !MakeCharDevice(scratch.Path("full"), MemoryMajor, FullMinor))
          return {};
        return "-";
    }
    return {};
  }

  Launch Command(const std::string& csv) const {
    const Case& c = GetParam();
    const bool endless =
        c.outcome == Outcome::Signal || (c.target == Target::Fifo && c.outcome != Outcome::Success);
    Launch launch({QUILLANE_SIM_PATH, "--runs", endless ? EndlessRuns : SuccessRuns, "--seed", "11",
                   "--quiet", "--csv", csv});
    launch.errFile = scratch.Path("stderr.txt");
    launch.outFile = scratch.Path("stdout.txt");
    if (c.target == Target::Dash && c.outcome == Outcome::FileSizeLimit)
      launch.outFile = scratch.Path("full");
    if (c.outcome == Outcome::FileSizeLimit) launch.fileSizeLimit = FileSizeLimit;
    return launch;
  }

  Scratch scratch;
  fs::path folder;
  fs::path written;
  std::optional<SmallDisk> disk;
  std::optional<FifoReader> reader;
};

TEST_P(SimTarget, LeavesTheTargetWholeOrAsItWas) {
  const Case& c = GetParam();
  const std::optional<std::string> csv = Lay();
  if (!csv) GTEST_SKIP() << "mknod is not allowed here";
  const std::vector<std::string> before = Listing(folder);
  struct stat old {};
  const bool existed = !written.empty() && stat(written.c_str(), &old) == 0;

  Process sim(Command(*csv));
  if (c.outcome == Outcome::Signal) {
    ASSERT_TRUE(sim.WaitUntilWriting(folder.string()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sim.Signal(c.signal);
  }
  const Exit exit = sim.Wait();
  const std::string err = Contents(scratch.Path("stderr.txt"));

  // How it ended.
  const bool caught =
      c.signal == SIGHUP || c.signal == SIGPIPE || c.signal == SIGINT || c.signal == SIGTERM;
  if (c.outcome == Outcome::Success) {
    EXPECT_EQ(exit.code, 0) << err;
  } else if (c.outcome == Outcome::Signal && !caught) {
    EXPECT_EQ(exit.signal, c.signal);
  } else if (c.outcome == Outcome::Signal || c.target == Target::Fifo) {
    const int signal = c.outcome == Outcome::Signal ? c.signal : SIGPIPE;
    EXPECT_EQ(exit.code, 128 + signal) << err;
    EXPECT_EQ(err, signal == SIGPIPE ? "" : "quillane-sim: interrupted\n");
  } else {
    EXPECT_EQ(exit.code, 1);
    const std::string shown = c.target == Target::Dash ? "stdout" : *csv;
    const std::string reason = c.outcome == Outcome::DiskFull || !IsRegular(c.target)
                                   ? "No space left on device"
                                   : "File too large";
    EXPECT_EQ(err, "quillane-sim: cannot write " + shown + ": " + reason + "\n");
  }

  // What is on disk: the rows, in place, with their data package beside them, or what was there
  // before; nothing else.
  std::vector<std::string> expected = before;
  if (c.outcome == Outcome::Success && IsRegular(c.target) && !existed)
    expected.push_back(written.lexically_relative(folder).string() + " file");
  if (c.outcome == Outcome::Success && IsRegular(c.target))
    expected.push_back(
        (written.parent_path() / "datapackage.json").lexically_relative(folder).string() + " file");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(folder), expected);
  if (!written.empty() && c.outcome == Outcome::Success) {
    EXPECT_EQ(Contents(written.string()), ReferenceCsv());
  }
  if (existed) {
    if (c.outcome != Outcome::Success) {
      EXPECT_EQ(Contents(written.string()), "old\n");
    }
    struct stat now {};
    ASSERT_EQ(stat(written.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode, old.st_mode);
    EXPECT_EQ(now.st_uid, old.st_uid);
    EXPECT_EQ(now.st_gid, old.st_gid);
  }
  if (c.target == Target::Fifo && c.outcome == Outcome::Success) {
    EXPECT_EQ(reader->Text(), ReferenceCsv());
  }
  if (c.target == Target::Dash && c.outcome == Outcome::Success) {
    EXPECT_EQ(Contents(scratch.Path("stdout.txt")), ReferenceCsv());  // the rows, no summary
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, SimTarget, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace quillane::testing

namespace quillane::testing {
namespace {

// Standard output closed or full: the batch fails with exit 1 and leaves no CSV. Closed, it is
// reopened on /dev/null for reading at start-up, so no file can take its place.
TEST(SimStdout, AStdoutThatCannotBeWrittenFailsAndLeavesNoCsv) {
  const struct {
    const char* label;
    std::vector<std::string> args;
    Stdout out;
    const char* error;
  } cases[] = {
      {"closed, logs",
       {"--runs", "100", "--logs"},
       Stdout::Closed,
       "cannot write stdout: Bad file descriptor"},
      {"closed, summary",
       {"--runs", "100"},
       Stdout::Closed,
       "cannot write stdout: Bad file descriptor"},
      {"full, summary",
       {"--runs", "1000"},
       Stdout::ToFile,
       "cannot write stdout: No space left on device"},
      {"closed, single run", {}, Stdout::Closed, "cannot write stdout"},
  };
  Scratch scratch;
  const bool haveFull = MakeCharDevice(scratch.Path("full"), MemoryMajor, FullMinor);
  const fs::path folder = scratch.Dir() / "t";
  fs::create_directories(folder);
  for (const auto& c : cases) {
    if (c.out == Stdout::ToFile && !haveFull) continue;  // mknod is not allowed here
    Launch launch({QUILLANE_SIM_PATH, "--seed", "1"});
    launch.args.insert(launch.args.end(), c.args.begin(), c.args.end());
    if (!c.args.empty()) {
      for (const char* arg : {"--quiet", "--csv"}) launch.args.push_back(arg);
      launch.args.push_back((folder / "out.csv").string());
    }
    launch.out = c.out;
    launch.outFile = scratch.Path("full");
    launch.errFile = scratch.Path("stderr.txt");
    EXPECT_EQ(Process(launch).Wait().code, 1) << c.label;
    EXPECT_EQ(Contents(scratch.Path("stderr.txt")), std::string("quillane-sim: ") + c.error + "\n")
        << c.label;
    EXPECT_TRUE(Listing(folder).empty()) << c.label;
  }
}

// `quillane-sim --logs --csv x.csv | head -1`: the reader goes away and the batch ends silently
// with 128 + SIGPIPE, leaving no CSV.
TEST(SimStdout, AReaderThatGoesAwayEndsTheBatchWithoutACsv) {
  Scratch scratch;
  Launch launch({QUILLANE_SIM_PATH, "--runs", EndlessRuns, "--seed", "1", "--quiet", "--logs",
                 "--csv", scratch.Path("x.csv")});
  launch.out = Stdout::Pipe;
  launch.errFile = scratch.Path("stderr.txt");
  Process sim(launch);
  EXPECT_EQ(sim.ReadOut(18), "Experiment Starts\n");
  sim.CloseOut();
  EXPECT_EQ(sim.Wait().code, 128 + SIGPIPE);
  EXPECT_EQ(Contents(scratch.Path("stderr.txt")), "");
  EXPECT_EQ(Listing(scratch.Dir()), std::vector<std::string>{"stderr.txt file"});
}

// A write blocked on a reader that does not read still ends on Ctrl-C or SIGTERM, whichever
// thread the signal lands on.
TEST(SimStdout, ABlockedWriteEndsOnASignal) {
  for (const bool toFifo : {true, false}) {
    for (const int signal : {SIGINT, SIGTERM}) {
      Scratch scratch;
      const fs::path folder = scratch.Dir() / "t";
      fs::create_directories(folder);
      const std::string fifo = (folder / "fifo").string();
      mkfifo(fifo.c_str(), 0644);
      FifoReader idle(fifo, 0);
      Launch launch({QUILLANE_SIM_PATH, "--runs", EndlessRuns, "--seed", "1", "--quiet", "--csv",
                     toFifo ? fifo : (folder / "out.csv").string()});
      if (!toFifo) launch.args.push_back("--logs");
      launch.out = Stdout::Pipe;  // never read
      Process sim(launch);
      ASSERT_TRUE(sim.WaitUntilWriting(folder.string()));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the pipe is full by now
      sim.Signal(signal);
      EXPECT_EQ(sim.Wait(false).code, 128 + signal) << (toFifo ? "fifo " : "stdout ") << signal;
      EXPECT_EQ(Listing(folder), std::vector<std::string>{"fifo fifo"});
    }
  }
}

// Started with SIGHUP ignored (nohup), the batch goes on when the terminal goes away: a later
// SIGTERM is what ends it.
TEST(SimSignals, AnIgnoredHangupStaysIgnored) {
  Scratch scratch;
  Launch launch({QUILLANE_SIM_PATH, "--runs", EndlessRuns, "--seed", "1", "--quiet", "--csv",
                 scratch.Path("out.csv")});
  launch.ignored = {SIGHUP};
  Process sim(launch);
  ASSERT_TRUE(sim.WaitUntilWriting(scratch.Dir().string()));
  sim.Signal(SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.Wait().code, 128 + SIGTERM);
  EXPECT_TRUE(Listing(scratch.Dir()).empty());
}

// --csv /dev/fd/3 (or a shell's >(gzip > x.gz)) writes through descriptor 3: here a file opened
// for appending keeps what it had and gets the rows after it.
TEST(SimTargets, AnOpenDescriptorIsWrittenThrough) {
  Scratch scratch;
  WriteFile(scratch.Path("log.txt"), "old\n");
  Launch launch(
      {QUILLANE_SIM_PATH, "--runs", SuccessRuns, "--seed", "11", "--quiet", "--csv", "/dev/fd/3"});
  launch.appendTo = {{3, scratch.Path("log.txt")}};
  EXPECT_EQ(Process(launch).Wait().code, 0);
  EXPECT_EQ(Contents(scratch.Path("log.txt")), "old\n" + ReferenceCsv());
  EXPECT_EQ(Listing(scratch.Dir()), std::vector<std::string>{"log.txt file"});
}

}  // namespace
}  // namespace quillane::testing

namespace quillane::testing {
namespace {

// The outputs of one batch are a set: a CSV that replaced an old one while the state could not be
// written would be new rows without their state.
class SimOutputSet : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(scratch.Path("old.csv"), "old\n");
    before = Listing(scratch.Dir());
  }
  void ExpectNothingNew() const {
    EXPECT_EQ(Listing(scratch.Dir()), before);
    EXPECT_EQ(Contents(scratch.Path("old.csv")), "old\n");
  }
  Scratch scratch;
  Scratch logs;
  std::vector<std::string> before;
};

TEST_F(SimOutputSet, AStateOnAFullDiskLeavesTheOldCsv) {
  const fs::path full = scratch.Dir() / "full";
  const SmallDisk disk(full.string(), "16k");
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  before = Listing(scratch.Dir());
  Launch launch({QUILLANE_SIM_PATH, "--runs", "200", "--seed", "1", "--quiet", "--sweep",
                 "fade=0:26:1", "--csv", scratch.Path("old.csv"), "--state",
                 (full / "s.json").string()});
  launch.errFile = logs.Path("stderr.txt");
  EXPECT_EQ(Process(launch).Wait().code, 1);
  EXPECT_EQ(Contents(launch.errFile), "quillane-sim: cannot write " + (full / "s.json").string() +
                                          ": No space left on device\n");
  ExpectNothingNew();
}

// The state's folder goes away while the batch runs (held up by a standard output nobody reads
// until then): its file cannot be put in place, and neither is the CSV.
TEST_F(SimOutputSet, AStateWhoseFolderWentAwayLeavesTheOldCsv) {
  fs::create_directories(scratch.Dir() / "states");
  before = Listing(scratch.Dir());
  Launch launch({QUILLANE_SIM_PATH, "--runs", "20000", "--seed", "1", "--quiet", "--logs", "--csv",
                 scratch.Path("old.csv"), "--state", scratch.Path("states/s.json")});
  launch.out = Stdout::Pipe;
  launch.errFile = logs.Path("stderr.txt");
  Process sim(launch);
  ASSERT_TRUE(sim.WaitUntilWriting(scratch.Dir().string()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  fs::remove_all(scratch.Dir() / "states");
  EXPECT_EQ(sim.Wait().code, 1);
  EXPECT_EQ(Contents(launch.errFile), "quillane-sim: cannot replace " +
                                          scratch.Path("states/s.json") +
                                          ": No such file or directory\n");
  std::erase(before, "states folder");
  ExpectNothingNew();
}

// Two outputs that lead to one file would leave only the last writer's data: refused before
// anything runs, whatever the names.
TEST(SimSharedOutputs, TwoOutputsThatAreOneFileAreRefused) {
  const struct {
    const char* label;
    std::vector<std::string> outputs;  // option, name, option, name
  } cases[] = {
      {"same name", {"--csv", "same.csv", "--points-csv", "same.csv"}},
      {"./name", {"--csv", "same.csv", "--points-csv", "./same.csv"}},
      {"new name by a dangling link", {"--csv", "new.csv", "--state", "dangling.csv"}},
      {"symbolic link", {"--csv", "old.csv", "--state", "link.csv"}},
      {"hard link", {"--points-csv", "old.csv", "--state", "hard.csv"}},
      {"through its folder", {"--csv", "old.csv", "--points-csv", "sub/../old.csv"}},
      {"stdout twice", {"--csv", "-", "--points-csv", "/dev/stdout"}},
      {"stdout as a descriptor", {"--points-csv", "/dev/fd/1", "--state", "-"}},
  };
  Scratch scratch, logs;
  const auto path = [&](const std::string& name) { return scratch.Path(name); };
  WriteFile(path("old.csv"), "old\n");
  fs::create_directories(path("sub"));
  fs::create_symlink("old.csv", path("link.csv"));
  fs::create_symlink("new.csv", path("dangling.csv"));
  fs::create_hard_link(path("old.csv"), path("hard.csv"));
  const std::vector<std::string> before = Listing(scratch.Dir());
  for (const auto& c : cases) {
    Launch launch({QUILLANE_SIM_PATH, "--runs", "10", "--seed", "1", "--quiet"});
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
      const bool name = i % 2 == 1;
      const bool relative =
          name && !c.outputs[i].starts_with("-") && !c.outputs[i].starts_with("/");
      launch.args.push_back(relative ? path(c.outputs[i]) : c.outputs[i]);
      shown.push_back(launch.args.back());
    }
    launch.outFile = logs.Path("stdout.txt");
    launch.errFile = logs.Path("stderr.txt");
    EXPECT_EQ(Process(launch).Wait().code, 2) << c.label;
    EXPECT_EQ(Contents(launch.errFile), "quillane-sim: " + shown[0] + " " + shown[1] + " and " +
                                            shown[2] + " " + shown[3] + " are the same file\n")
        << c.label;
    EXPECT_EQ(Contents(launch.outFile), "") << c.label;
    EXPECT_EQ(Listing(scratch.Dir()), before) << c.label;
    EXPECT_EQ(Contents(path("old.csv")), "old\n") << c.label;
  }
  // The logs go to standard output: no other output may go there too.
  Launch withLogs({QUILLANE_SIM_PATH, "--runs", "10", "--seed", "1", "--quiet", "--logs", "--csv",
                   "/dev/stdout"});
  withLogs.errFile = logs.Path("stderr.txt");
  EXPECT_EQ(Process(withLogs).Wait().code, 2);
  EXPECT_EQ(Contents(withLogs.errFile),
            "quillane-sim: --logs and --csv /dev/stdout are the same file\n");
  // merge: the same check, before any state is read.
  Launch merge({QUILLANE_SIM_PATH, "merge", path("missing.json"), "--points-csv", path("old.csv"),
                "--state", path("link.csv")});
  merge.errFile = logs.Path("stderr.txt");
  EXPECT_EQ(Process(merge).Wait().code, 2);
  EXPECT_EQ(Contents(merge.errFile), "quillane-sim: --points-csv " + path("old.csv") +
                                         " and --state " + path("link.csv") +
                                         " are the same file\n");
}

// A character device is written through, never replaced: any number of outputs may go there.
TEST(SimSharedOutputs, OutputsMayShareACharacterDevice) {
  Launch launch({QUILLANE_SIM_PATH, "--runs", "10", "--seed", "1", "--quiet", "--csv", "/dev/null",
                 "--points-csv", "/dev/null", "--state", "/dev/null"});
  EXPECT_EQ(Process(launch).Wait().code, 0);
}

// /dev/fd/N names a descriptor the program was started with, never one of its own files: here 4
// would be the CSV's temporary file.
TEST(SimTargets, ADescriptorTheProgramOpenedItselfIsRefused) {
  Scratch scratch, logs;
  Launch launch({QUILLANE_SIM_PATH, "--runs", "10", "--seed", "1", "--quiet", "--csv",
                 scratch.Path("out.csv"), "--points-csv", "/dev/fd/4"});
  launch.errFile = logs.Path("stderr.txt");
  EXPECT_EQ(Process(launch).Wait().code, 1);
  EXPECT_EQ(Contents(launch.errFile),
            "quillane-sim: cannot create /dev/fd/4: Bad file descriptor\n");
  EXPECT_TRUE(Listing(scratch.Dir()).empty());
}

}  // namespace
}  // namespace quillane::testing
