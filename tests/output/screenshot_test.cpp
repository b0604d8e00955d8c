/*
 * Runs the real program with --screenshot as a child process and judges it from outside, by exit
 * code, stderr text, the picture's first bytes and a listing of the folder. Each test has a
 * Scratch directory of its own, where the helper also sends the child's stderr.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"
#include "scratch.h"

namespace quillane::testing {
namespace {

namespace fs = std::filesystem;

const std::string PngSignature = "\x89PNG\r\n\x1a\n";

Exit Screenshot(const Scratch& scratch, const std::string& target) {
  Launch launch({QUILLANE_PATH, "--screenshot", target});
  launch.errFile = scratch.Path("stderr.txt");
  return Process(launch).Wait();
}

// The window's screenshot goes through the same output files as everything else: whole or not
// at all, and a device stays a device.
TEST(Screenshot, IsWrittenWholeAndNeverReplacesADevice) {
  Scratch scratch;
  // The picture gets its own folder because stderr.txt lands in the scratch root and would
  // otherwise appear in the listing below.
  const fs::path folder = scratch.Dir() / "t";
  fs::create_directories(folder);
  const std::string shot = (folder / "shot.png").string();
  ASSERT_EQ(Screenshot(scratch, shot).code, 0) << Contents(scratch.Path("stderr.txt"));
  EXPECT_EQ(Contents(shot).substr(0, PngSignature.size()), PngSignature);

  if (MakeCharDevice((folder / "null").string(), MemoryMajor, NullMinor)) {
    EXPECT_EQ(Screenshot(scratch, (folder / "null").string()).code, 0);
  }
  std::vector<std::string> expected = {"shot.png file"};
  // Creating a device node needs privilege, so it is expected only where it exists; a regular file
  // in its place would be listed as "null file".
  if (fs::exists(folder / "null")) expected.insert(expected.begin(), "null chardev");
  EXPECT_EQ(Listing(folder), expected);
}

TEST(Screenshot, AFileThatCannotBeCreatedIsReportedBeforeTheWindowOpens) {
  Scratch scratch;
  const std::string target = scratch.Path("missing/shot.png");
  EXPECT_EQ(Screenshot(scratch, target).code, 1);
  EXPECT_EQ(Contents(scratch.Path("stderr.txt")),
            "quillane: cannot create " + target + ": No such file or directory\n");
  EXPECT_EQ(Listing(scratch.Dir()), std::vector<std::string>{"stderr.txt file"});
}

}  // namespace
}  // namespace quillane::testing
