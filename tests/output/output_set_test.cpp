#include "output/output_set.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "error_of.h"
#include "output/interrupts.h"
#include "scratch.h"

namespace quillane {

// Defined with the tests of OutputFile.
void PrintTo(OutputFile::Temporary temporary, std::ostream* out);

namespace testing {
namespace {

namespace fs = std::filesystem;
using Temporary = OutputFile::Temporary;

// More than the file buffers, so that part of each file is written before Commit.
const std::string Big(200000, 'n');

// Three outputs in folders of their own, as a batch's CSV, charts and state may be: the first two
// replace old files, the third is new.
class ThreeOutputs {
 public:
  explicit ThreeOutputs(const fs::path& dir, Temporary temporary = Temporary::Unnamed) {
    for (const char* folder : {"a", "b", "c"}) fs::create_directories(dir / folder);
    WriteFile((dir / "a" / "out.csv").string(), "old a\n");
    WriteFile((dir / "b" / "out.png").string(), "old b\n");
    for (const char* name : {"a/out.csv", "b/out.png", "c/state.json"}) {
      names_.push_back((dir / name).string());
      files_.push_back(std::make_unique<OutputFile>(names_.back(), temporary));
      EXPECT_TRUE(files_.back()->Status()) << testing::ErrorOf(files_.back()->Status());
      EXPECT_TRUE(files_.back()->Write(Big + name));
      set_.Add(*files_.back());
    }
  }
  OutputSet& Set() { return set_; }
  const std::string& Name(std::size_t i) const { return names_[i]; }

 private:
  std::vector<std::string> names_;
  std::vector<std::unique_ptr<OutputFile>> files_;
  OutputSet set_;
};

const std::vector<std::string> OldListing = {"a folder", "a/out.csv file", "b folder",
                                             "b/out.png file", "c folder"};

void ExpectAllOld(const fs::path& dir) {
  EXPECT_EQ(Listing(dir), OldListing);
  EXPECT_EQ(Contents((dir / "a" / "out.csv").string()), "old a\n");
  EXPECT_EQ(Contents((dir / "b" / "out.png").string()), "old b\n");
}

void ExpectAllNew(const fs::path& dir) {
  EXPECT_EQ(Listing(dir),
            (std::vector<std::string>{"a folder", "a/out.csv file", "b folder", "b/out.png file",
                                      "c folder", "c/state.json file"}));
  for (const char* name : {"a/out.csv", "b/out.png", "c/state.json"})
    EXPECT_EQ(Contents((dir / name).string()), Big + name) << name;
}

class OutputSetTest : public ::testing::TestWithParam<Temporary> {
 protected:
  Scratch scratch;
};

TEST_P(OutputSetTest, PutsEveryFileInPlaceAndLeavesNoHiddenFile) {
  ThreeOutputs outputs(scratch.Dir(), GetParam());
  EXPECT_EQ(testing::ErrorOf(outputs.Set().Commit()), "");
  ExpectAllNew(scratch.Dir());
}

// A file that cannot be put in place, after others were: those are put back, the old files
// under their names with their contents, and nothing else is left.
TEST_P(OutputSetTest, AFileThatCannotBePlacedPutsBackThoseBeforeIt) {
  const struct {
    const char* label;
    std::size_t failing;
    std::function<void(const fs::path&)> fault;
    const char* reason;
  } cases[] = {
      {"the new file's folder is removed", 2, [](const fs::path& d) { fs::remove_all(d / "c"); },
       "No such file or directory"},
      {"a folder appears under the second name", 1,
       [](const fs::path& d) {
         fs::remove(d / "b" / "out.png");
         fs::create_directories(d / "b" / "out.png" / "inside");
       },
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Scratch scratch;
    ThreeOutputs outputs(scratch.Dir(), GetParam());
    outputs.Set().BeforePlacing([&](std::size_t i) {
      if (i == c.failing) c.fault(scratch.Dir());
    });
    EXPECT_EQ(testing::ErrorOf(outputs.Set().Commit()),
              "cannot replace " + outputs.Name(c.failing) + ": " + c.reason);
    std::vector<std::string> expected = OldListing;
    if (c.failing == 2) std::erase(expected, "c folder");
    if (c.failing == 1) {
      std::erase(expected, "b/out.png file");
      expected.insert(expected.begin() + 3, {"b/out.png folder", "b/out.png/inside folder"});
    }
    EXPECT_EQ(Listing(scratch.Dir()), expected);
    EXPECT_EQ(Contents((scratch.Dir() / "a" / "out.csv").string()), "old a\n");
  }
}

// A file that cannot be written to the end (here: on a full disk) fails the set before anything
// is put in place.
TEST_P(OutputSetTest, NothingIsPlacedUnlessEveryFileIsComplete) {
  ThreeOutputs outputs(scratch.Dir(), GetParam());
  bool placing = false;
  outputs.Set().BeforePlacing([&](std::size_t) { placing = true; });
  const fs::path full = scratch.Dir() / "full";
  const SmallDisk disk(full.string(), "64k");
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  OutputFile onFullDisk((full / "big.csv").string(), GetParam());
  ASSERT_TRUE(onFullDisk.Status()) << testing::ErrorOf(onFullDisk.Status());
  (void)onFullDisk.Write(Big);  // the failure is the commit's to report
  outputs.Set().Add(onFullDisk);
  EXPECT_EQ(testing::ErrorOf(outputs.Set().Commit()),
            "cannot write " + (full / "big.csv").string() + ": No space left on device");
  EXPECT_FALSE(placing);
  EXPECT_TRUE(Listing(full).empty());
  std::vector<std::string> expected = OldListing;
  expected.push_back("full folder");
  EXPECT_EQ(Listing(scratch.Dir()), expected);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputSetTest,
                         ::testing::Values(Temporary::Unnamed, Temporary::Named),
                         [](const auto& info) {
                           return info.param == Temporary::Unnamed ? "Unnamed" : "Named";
                         });

// Runs `body` in a child process that catches interrupts as a batch does; the child's exit status
// is the number of the first check that failed, 0 when all held.
int InChildCatchingInterrupts(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    CatchInterrupts();
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A signal that arrives while the files are put in place waits until all of them are: the set is
// whole, and the signal is seen afterwards.
TEST(OutputSetSignals, ASignalBetweenPlacementsWaitsUntilAllArePlaced) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    Scratch scratch;
    const int failed = InChildCatchingInterrupts([&] {
      ThreeOutputs outputs(scratch.Dir());
      int seenWhilePlacing = -1;
      outputs.Set().BeforePlacing([&](std::size_t i) {
        if (i == 1) kill(getpid(), signal);
        if (i == 2) seenWhilePlacing = CaughtSignal();
      });
      if (!outputs.Set().Commit()) return 1;
      if (seenWhilePlacing != 0) return 2;
      if (CaughtSignal() != signal) return 3;
      return 0;
    });
    EXPECT_EQ(failed, 0);
    ExpectAllNew(scratch.Dir());
  }
}

// A signal that came while the files were written leaves every old file as it was.
TEST(OutputSetSignals, ASignalBeforePlacingLeavesEverythingAsItWas) {
  Scratch scratch;
  const int failed = InChildCatchingInterrupts([&] {
    ThreeOutputs outputs(scratch.Dir());
    kill(getpid(), SIGINT);
    return outputs.Set().Commit() ? 1 : 0;
  });
  EXPECT_EQ(failed, 0);
  ExpectAllOld(scratch.Dir());
}

}  // namespace
}  // namespace testing
}  // namespace quillane
