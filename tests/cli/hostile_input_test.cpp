#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "program_run.h"
#include "scratch.h"

// The command line under hostile input: each fault is one line on stderr of at most 200 bytes
// with its control characters escaped and the right exit status; no input is ever replaced by an
// output; a fit keeps its memory and hears Ctrl-C.
namespace {

namespace fs = std::filesystem;
using quillane::testing::Contents;
using quillane::testing::Exit;
using quillane::testing::Launch;
using quillane::testing::Process;
using quillane::testing::WriteFile;

constexpr const char* Header = "a_desirable,a_undesirable,b_desirable,b_undesirable\n";
constexpr const char* Observed = "a_desirable=18,a_undesirable=8,b_desirable=9,b_undesirable=4";

struct Ran {
  int status = -1;
  std::string out, err;
};

class Hostile : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch.Path(name); }
  // quillane-sim with these arguments, no shell between.
  Ran Sim(std::vector<std::string> args) const {
    args.insert(args.begin(), QUILLANE_SIM_PATH);
    Launch launch(args);
    launch.outFile = Path("stdout.txt");
    launch.errFile = Path("stderr.txt");
    Process sim(launch);
    const Exit exit = sim.Wait();
    return {exit.signal ? -exit.signal : exit.code, Contents(Path("stdout.txt")),
            Contents(Path("stderr.txt"))};
  }

  quillane::testing::Scratch scratch;
};

// One line, at most 200 bytes, no control character but its end.
void ExpectOneShortLine(const std::string& err, const std::string& what) {
  ASSERT_FALSE(err.empty()) << what;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << what << ": " << err;
  EXPECT_LE(err.size(), 201u) << what << ": " << err;
  for (std::size_t i = 0; i + 1 < err.size(); ++i) {
    const auto byte = static_cast<unsigned char>(err[i]);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << what << ": byte " << i << " of " << err;
  }
}

TEST_F(Hostile, EachFaultIsOneShortEscapedLineWithItsStatus) {
  fs::create_directory(Path("folder"));
  WriteFile(Path("field.csv"), std::string(Header) + "18,8," + std::string(2000, '9') + ",4\n");
  WriteFile(Path("long.csv"), std::string(Header) + std::string(1 << 20, ',') + "\n");
  WriteFile(Path("escapes.csv"),
            std::string(Header) + "18,8,\x1b[31m" + std::string(1, '\0') + "\r\x7f,4\n");
  WriteFile(Path("overflow.csv"),
            std::string(Header) + "9223372036854775807,8,9223372036854775807,4\n");
  WriteFile(Path("twice.csv"),
            "a_desirable,a_undesirable,b_desirable,b_undesirable,a_desirable\n"
            "18,8,9,4,0\n");
  WriteFile(Path("e.toml"), "runs = 2\n");
  WriteFile(Path("quote.csv"), std::string(Header) + "18,8,\"9,4\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const std::vector<std::string> fit = {
      "--free", "loss", "--seed", "1", "--quiet", "--particles", "10", "--max-simulations", "20"};
  // "fit", then the case's own arguments, then the common ones.
  auto Fit = [&](const std::vector<std::string>& own) {
    std::vector<std::string> args = own;
    for (const std::string& arg : fit) args.push_back(arg);
    return args;
  };
  const std::vector<Case> cases = {
      {Fit({"fit", "/dev/zero"}), 1, "/dev/zero: line 1: longer than 65536 bytes"},
      {Fit({"fit", "/dev/urandom"}), 1, "/dev/urandom: line "},
      {Fit({"fit", Path("folder")}), 1, "Is a directory"},
      {Fit({"fit", Path("missing.csv")}), 1, "cannot read the file: No such file or directory"},
      {Fit({"fit", Path("field.csv")}), 1, "a field of more than 1024 bytes"},
      {Fit({"fit", Path("long.csv")}), 1, "line 2: longer than 65536 bytes"},
      {Fit({"fit", Path("escapes.csv")}), 1, "'\\x1b[31m\\x00\\x0d\\x7f' is not a count"},
      {Fit({"fit", Path("overflow.csv")}), 1, "is not a count"},
      {Fit({"fit", Path("twice.csv")}), 1, "names the column a_desirable twice"},
      {Fit({"fit", Path("quote.csv")}), 1, "line 2, column 3: a quoted field does not end"},
      {Fit({"fit", "--observed", std::string(Observed) + ",a_desirable=18", "--participants", "4"}),
       2, "a_desirable is given twice"},
      {Fit({"fit", "--observed", std::string(100000, 'k') + "\x1b=1", "--participants", "4"}), 2,
       "--observed: unknown statistic 'kkk"},
      {Fit({"fit", "--observed", std::string(Observed) + ",\x1b\x01=x", "--participants", "4"}), 2,
       "not '\\x1b\\x01=x'"},
      {Fit({"fit", "--observed", Observed, "--participants", "4", "--free", "fade"}), 2,
       "fade cannot be fitted"},
      {Fit({"fit", "--observed", Observed, "--participants", "4", "--free", "shuffle_passes"}), 2,
       "shuffle_passes cannot be fitted"},
      {{"fit", "--observed", Observed, "--participants", "4", "--free", "loss=0:1e-200", "--seed",
        "1", "--particles", "10", "--max-simulations", "300"},
       2,
       "the prior range of loss is narrower than 1e-06"},
      {{"recover", "--truth", "loss=0.5", "--free", "loss", "--participants", "10000000",
        "--repeats", "1", "--seed", "1"},
       2,
       "--participants takes a whole number from 1 to 1000000"},
      {{"--experiment", "/dev/zero"}, 2, "/dev/zero: too large for an experiment file"},
      {{"--experiment", Path("folder")}, 2, "Is a directory"},
      {{"--experiment", Path("e.toml"), "--experiment", Path("e.toml")},
       2,
       "--experiment is given twice"},
      {{"--runs", "2", "--seed", "1", "--csv", "/proc/version"},
       1,
       "cannot create /proc/version: its folder takes no new files"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg.substr(0, 60) + " ";
    const Ran ran = Sim(c.args);
    EXPECT_EQ(ran.status, c.status) << shown << "\n" << ran.err;
    EXPECT_EQ(ran.out, "") << shown;
    ExpectOneShortLine(ran.err, shown);
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << shown << "\n" << ran.err;
  }
}

// A data file on standard input ("-"), with a quoted comma in a column the fit does not read.
TEST_F(Hostile, DataReadFromStandardInput) {
  WriteFile(Path("d.csv"),
            "a_desirable,a_undesirable,b_desirable,b_undesirable,note\n"
            "18,8,9,4,\"one, two\"\n17.0,8,10,4,\"\"\"\"\n");
  const quillane::testing::ProgramResult fit =
      quillane::testing::RunProgram(std::string(QUILLANE_SIM_PATH) +
                                        " fit - --free loss --seed 1 --particles 10 "
                                        "--max-simulations 20 --quiet < " +
                                        Path("d.csv"),
                                    scratch.Dir() / "err.txt");
  EXPECT_EQ(fit.status, 0) << fit.err;
  EXPECT_EQ(fit.out.rfind("fit of standard input: 2 participants,", 0), 0u) << fit.out;
}

struct FileId {
  dev_t device;
  ino_t inode;
  std::string contents;
  bool operator==(const FileId&) const = default;
};

FileId IdOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return {info.st_dev, info.st_ino, Contents(path)};
}

// An output that names an input, by its own name or through a link, is refused as a usage error
// naming both, and the input stays the same file with the same bytes.
TEST_F(Hostile, AnOutputNeverReplacesAnInput) {
  const std::string data = Path("data.csv");
  WriteFile(data, std::string(Header) + "18,8,9,4\n17,8,10,4\n");
  fs::create_symlink(data, Path("link.csv"));
  fs::create_hard_link(data, Path("hard.png"));
  for (const auto& [shard, state] : {std::pair{"0/2", "s0.json"}, std::pair{"1/2", "s1.json"}})
    ASSERT_EQ(Sim({"--runs", "4", "--seed", "1", "--sweep", "loss=0.1,0.2", "--shard", shard,
                   "--state", Path(state), "--quiet"})
                  .status,
              0);
  fs::create_hard_link(Path("s1.json"), Path("s1-hard.json"));
  WriteFile(Path("list.txt"), Path("s0.json") + "\r\n" + Path("s1.json") + "\r\n");
  WriteFile(Path("self.toml"), "runs = 4\nseed = 1\n[outputs]\ncsv = \"self.toml\"\n");
  const std::vector<std::string> fit = {
      "fit", data, "--free", "loss", "--seed", "1", "--particles", "10", "--max-simulations", "20"};
  auto Fit = [&](const std::vector<std::string>& more) {
    std::vector<std::string> args = fit;
    for (const std::string& arg : more) args.push_back(arg);
    return args;
  };
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string says;
  };
  const std::vector<Case> cases = {
      {Fit({"--posterior-csv", data}), data, "--posterior-csv " + data + " is the fit's data"},
      {Fit({"--posterior-csv", Path("link.csv")}), data, "is the fit's data " + data},
      {Fit({"--plot", Path("hard.png")}), data, "--plot " + Path("hard.png") + " is the fit's"},
      {{"--experiment", Path("self.toml")}, Path("self.toml"), "is the experiment file"},
      {{"merge", Path("s0.json"), Path("s1.json"), "--state", Path("s0.json")},
       Path("s0.json"),
       "is the state " + Path("s0.json")},
      {{"merge", Path("s0.json"), Path("s1.json"), "--points-csv", Path("s1-hard.json")},
       Path("s1.json"),
       "is the state " + Path("s1.json")},
      {{"merge", "--states-from", Path("list.txt"), "--state", Path("list.txt")},
       Path("list.txt"),
       "is --states-from " + Path("list.txt")},
  };
  for (const Case& c : cases) {
    const FileId before = IdOf(c.input);
    const Ran ran = Sim(c.args);
    EXPECT_EQ(ran.status, 2) << c.says << "\n" << ran.err;
    ExpectOneShortLine(ran.err, c.says);
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
    EXPECT_TRUE(IdOf(c.input) == before) << c.says;
  }
  // The list read with CRLF line ends merges the shards when nothing is overwritten.
  const Ran merged =
      Sim({"merge", "--states-from", Path("list.txt"), "--points-csv", Path("points.csv")});
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_NE(merged.out.find("Sweep: 2 points of 4 runs"), std::string::npos) << merged.out;
}

// A block device (a disk) is refused as an output; a character device is still written through.
TEST_F(Hostile, ABlockDeviceIsNeverAnOutput) {
  if (mknod(Path("disk").c_str(), S_IFBLK | 0600, makedev(7, 250)) != 0)
    GTEST_SKIP() << "block device nodes cannot be made here";
  const Ran ran = Sim({"--runs", "2", "--seed", "1", "--csv", Path("disk")});
  EXPECT_EQ(ran.status, 1);
  ExpectOneShortLine(ran.err, "disk");
  EXPECT_NE(ran.err.find("a block device is never an output"), std::string::npos) << ran.err;
  EXPECT_EQ(Sim({"--runs", "2", "--seed", "1", "--csv", "/dev/null"}).status, 0);
}

// A name that is not UTF-8 is written; the data package beside it stays JSON, holding U+FFFD for
// the byte that is not.
TEST_F(Hostile, ANameThatIsNotUtf8KeepsTheDataPackageJson) {
  const Ran ran = Sim({"--runs", "2", "--seed", "1", "--csv", Path("\xff.csv")});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_TRUE(fs::exists(Path("\xff.csv")));
  EXPECT_NE(Contents(Path("datapackage.json")).find("\"path\": \"\xef\xbf\xbd.csv\""),
            std::string::npos);
}

// A shard's data package names the shard and the runs it holds.
TEST_F(Hostile, AShardsDataPackageSaysWhatItHolds) {
  ASSERT_EQ(Sim({"--runs", "30", "--seed", "1", "--sweep", "loss=0.1,0.2", "--shard", "2/3",
                 "--state", Path("s.json"), "--csv", Path("r.csv")})
                .status,
            0);
  const std::string package = Contents(Path("datapackage.json"));
  EXPECT_NE(package.find("· shard 2/3, holding 20 runs of the batch\""), std::string::npos)
      << package;
  EXPECT_NE(
      package.find("\"shard\": {\n      \"index\": 2,\n      \"count\": 3,\n      \"runs\": 20"),
      std::string::npos)
      << package;
}

// Under an address-space limit that leaves room for few of 256 threads, a fit runs on those it
// got (as a batch does) rather than aborting.
TEST_F(Hostile, AFitRunsOnTheThreadsItGets) {
#ifdef QUILLANE_SANITIZE
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#endif
  const quillane::testing::ProgramResult fit = quillane::testing::RunProgram(
      "ulimit -v 400000; " + std::string(QUILLANE_SIM_PATH) + " fit --observed " + Observed +
          " --participants 40 --free loss --threads 256 --seed 1 --particles 10"
          " --max-simulations 20 --quiet",
      scratch.Dir() / "err.txt");
  EXPECT_EQ(fit.status, 0) << fit.err;
  EXPECT_EQ(fit.out.rfind("fit of the means given: 40 participants", 0), 0u) << fit.out;
}

// Ctrl-C is heard at once wherever it comes: here in the weighting of a large generation
// (quadratic in the particles), and while a recovery simulates its data. Nothing is written.
TEST_F(Hostile, CtrlCIsHeardInTheWeightingAndInARecovery) {
  const std::vector<std::vector<std::string>> commands = {
      {"fit", "--observed", Observed, "--participants", "1", "--free", "loss", "--seed", "1",
       "--particles", "50000", "--max-simulations", "200000", "--threads", "2", "--quiet",
       "--posterior-csv", Path("post.csv")},
      {"recover", "--truth", "loss=0.5", "--free", "loss", "--participants", "1000000", "--repeats",
       "3", "--seed", "1", "--threads", "2", "--quiet"},
  };
  for (std::vector<std::string> args : commands) {
    args.insert(args.begin(), QUILLANE_SIM_PATH);
    Launch launch(args);
    launch.outFile = Path("out.txt");
    Process sim(launch);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const auto signalled = std::chrono::steady_clock::now();
    sim.Signal(SIGINT);
    const Exit exit = sim.Wait();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    EXPECT_EQ(exit.code, 130) << args[1];
    // Heard within the poll of one block of work, not after the step ends (half a minute).
    EXPECT_LT(seconds, 5) << args[1];
    EXPECT_EQ(Contents(Path("out.txt")), "") << args[1];
    EXPECT_FALSE(fs::exists(Path("post.csv")));
  }
}

}  // namespace
