/*
 * Checks that a regular output file appears under its name only on Commit and as a whole, and that
 * otherwise the folder stays as it was. These tests lay out a folder, take a snapshot with Look,
 * write through an OutputFile and compare the folder with the snapshot, for each layout and both
 * kinds of temporary file. FIFOs, devices, open descriptors and "-" are written through in place
 * instead. The last tests cover refused names and closed standard streams, and fork a child where
 * user ids or standard descriptors have to change.
 */
#include "output/output_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "error_of.h"
#include "output/output_setup.h"
#include "scratch.h"

namespace quillane {

// Lets GoogleTest print the kind by name. It has to stand in the namespace of OutputFile, outside
// testing, because GoogleTest finds it by argument-dependent lookup.
void PrintTo(OutputFile::Temporary temporary, std::ostream* out) {
  *out << (temporary == OutputFile::Temporary::Unnamed ? "Unnamed" : "Named");
}

namespace testing {
namespace {

namespace fs = std::filesystem;
using Temporary = OutputFile::Temporary;

// More than the file buffers, so that part of it is written before Commit.
const std::string Big(200000, 'x');
// Fits the usual limit of 255 bytes for one name, but leaves no room for a temporary name that
// adds more than five bytes to it.
const std::string LongName = std::string(246, 'n') + ".csv";  // 250 bytes

// A regular target: how the folder is laid out, the name opened, and the file that gets the bytes.
struct RegularTarget {
  // Becomes part of the test's name, where GoogleTest takes only letters, digits and underscores.
  const char* label;
  std::function<void(const fs::path&)> lay;
  std::string opened;
  // Relative to the folder, like opened. The two differ only where opened is a link, and then this
  // is the end of the chain.
  std::string written;
};

// Without this GoogleTest would print the raw bytes of the struct when a test fails.
void PrintTo(const RegularTarget& target, std::ostream* out) {
  *out << target.label;
}

// Makes a file whose mode, and for root also whose owner, differ from what a new file normally
// gets, so that the commit test can tell kept attributes from fresh ones. Under the common umask
// 022, for example, a new file would have 0644 and not 0640.
void OldFile(const fs::path& path) {
  fs::create_directories(path.parent_path());
  WriteFile(path.string(), "old\n");
  chmod(path.c_str(), 0640);
  // Only root may give a file away. For other users the later owner check compares their own ids.
  if (geteuid() == 0) chown(path.c_str(), 1234, 5678);
}

const std::vector<RegularTarget> RegularTargets = {
    {"NewName", [](const fs::path&) {}, "out.csv", "out.csv"},
    {"ExistingFile", [](const fs::path& d) { OldFile(d / "out.csv"); }, "out.csv", "out.csv"},
    {"SymlinkChain",
     [](const fs::path& d) {
       OldFile(d / "data" / "real.csv");
       // Relative links resolve from the folder they stand in, so link.csv leads to link2.csv and
       // that one to data/real.csv.
       fs::create_symlink("link2.csv", d / "link.csv");
       fs::create_symlink("data/real.csv", d / "link2.csv");
     },
     "link.csv", "data/real.csv"},
    {"DanglingSymlink",
     [](const fs::path& d) {
       fs::create_directories(d / "data");
       // The folder exists but the file does not, so a commit has to create data/new.csv and leave
       // the link in place.
       fs::create_symlink("data/new.csv", d / "link.csv");
     },
     "link.csv", "data/new.csv"},
    {"LongNewName", [](const fs::path&) {}, LongName, LongName},
    {"LongExistingName", [](const fs::path& d) { OldFile(d / LongName); }, LongName, LongName},
};

// A snapshot of the folder and of the file that is to get the bytes; info and contents have a
// meaning only if existed is true.
struct Before {
  std::vector<std::string> listing;
  bool existed;
  struct stat info;
  std::string contents;
};

Before Look(const fs::path& dir, const std::string& written) {
  Before before{Listing(dir), false, {}, {}};
  const std::string path = (dir / written).string();
  before.existed = stat(path.c_str(), &before.info) == 0;
  if (before.existed) before.contents = Contents(path);
  return before;
}

// What was there is there still, unchanged, and nothing else.
void ExpectUnchanged(const fs::path& dir, const std::string& written, const Before& before) {
  // Entries carry their kind as well as their name, so this catches a leftover temporary file and
  // also a link that has turned into a file.
  EXPECT_EQ(Listing(dir), before.listing);
  if (before.existed) {
    EXPECT_EQ(Contents((dir / written).string()), before.contents);
  }
}

// The mask can be read only by setting it, so it is 0 for a moment and then put back. No other
// thread may create files meanwhile, since they would get the wrong mode.
mode_t Umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Runs each test for every pair of layout and temporary kind. GoogleTest builds a new fixture for
// each run, so no run shares its Scratch object with another.
class RegularTargetTest : public ::testing::TestWithParam<std::tuple<RegularTarget, Temporary>> {
 protected:
  const RegularTarget& Target() const { return std::get<0>(GetParam()); }
  Temporary Kind() const { return std::get<1>(GetParam()); }
  std::string Opened(const fs::path& dir) const { return (dir / Target().opened).string(); }
  Scratch scratch;
};

// While the file is written, the target is as it was; a named temporary file is the one entry
// more, hidden and short-named beside the target.
void ExpectUntouchedWhileWriting(const fs::path& dir, const std::string& written,
                                 const Before& before, Temporary kind) {
  // An unnamed temporary file has no entry in any folder, so the listing must be the same as
  // before.
  if (kind == Temporary::Unnamed) return ExpectUnchanged(dir, written, before);
  std::vector<std::string> now = Listing(dir);
  ASSERT_EQ(now.size(), before.listing.size() + 1);
  std::vector<std::string> extra;
  // Needs both ranges sorted, which relies on Listing returning its entries in order.
  std::set_difference(now.begin(), now.end(), before.listing.begin(), before.listing.end(),
                      std::back_inserter(extra));
  ASSERT_EQ(extra.size(), 1u);
  // An entry reads like "data/real.csv file"; cutting at the last space drops the kind and leaves
  // the path.
  const fs::path temporary = extra[0].substr(0, extra[0].rfind(' '));
  // The temporary file must be in the target's own folder, not the link's, because a rename works
  // only within one file system.
  EXPECT_EQ(temporary.parent_path(), fs::path(written).parent_path());
  EXPECT_TRUE(temporary.filename().string().starts_with(".")) << extra[0];
  EXPECT_LT(temporary.filename().string().size(), 32u) << extra[0];
  if (before.existed) {
    EXPECT_EQ(Contents((dir / written).string()), before.contents);
  }
}

TEST_P(RegularTargetTest, AppearsWholeOnCommitKeepingModeOwnerAndLinks) {
  const fs::path& dir = scratch.Dir();
  Target().lay(dir);
  const Before before = Look(dir, Target().written);
  OutputFile file(Opened(dir), Kind());
  ASSERT_TRUE(file.Status()) << testing::ErrorOf(file.Status());
  ASSERT_TRUE(file.Write(Big));
  ExpectUntouchedWhileWriting(dir, Target().written, before, Kind());
  ASSERT_TRUE(file.Commit()) << testing::ErrorOf(file.Status());
  // Commit ends the file's life: later writes are refused and must not reach the finished target.
  EXPECT_FALSE(file.Write("more"));

  const std::string written = (dir / Target().written).string();
  EXPECT_EQ(Contents(written), Big);
  std::vector<std::string> expected = before.listing;
  // A target that did not exist adds exactly one entry. For a dangling link that is the file it
  // points to, while the link keeps its own entry.
  if (!before.existed) expected.push_back(Target().written + " file");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(dir), expected);  // links stay links, and no temporary file is left
  struct stat after {};
  ASSERT_EQ(stat(written.c_str(), &after), 0);
  if (before.existed) {
    EXPECT_EQ(after.st_mode, before.info.st_mode);
    EXPECT_EQ(after.st_uid, before.info.st_uid);
    EXPECT_EQ(after.st_gid, before.info.st_gid);
  } else {
    // A new file gets the mode of any ordinary new file, such as 0644 with umask 022, whatever
    // mode the temporary file had.
    EXPECT_EQ(after.st_mode & 07777, 0666 & ~Umask());
  }
}

TEST_P(RegularTargetTest, DiscardLeavesEverythingAsItWas) {
  const fs::path& dir = scratch.Dir();
  Target().lay(dir);
  const Before before = Look(dir, Target().written);
  {
    OutputFile discarded(Opened(dir), Kind());
    ASSERT_TRUE(discarded.Write(Big));
    discarded.Discard();
    // A discarded file cannot be committed afterwards.
    EXPECT_FALSE(discarded.Commit());
    OutputFile dropped(Opened(dir), Kind());  // not committed: the destructor discards it
    ASSERT_TRUE(dropped.Write(Big));
  }
  ExpectUnchanged(dir, Target().written, before);
}

TEST_P(RegularTargetTest, AFullDiskFailsAndLeavesEverythingAsItWas) {
  const fs::path disk = scratch.Dir() / "disk";
  // A disk of 64 KiB cannot hold the 200000 bytes of Big, so the write has to run out of space.
  const SmallDisk small(disk.string(), "64k");
  if (!small.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  Target().lay(disk);
  const Before before = Look(disk, Target().written);
  {
    // The scope ends before the folder is compared, so the destructor has run by then and any
    // temporary file must be gone.
    OutputFile file(Opened(disk), Kind());
    ASSERT_TRUE(file.Status()) << testing::ErrorOf(file.Status());
    // Either call may report the full disk, because bytes can still be buffered when Write
    // returns.
    EXPECT_FALSE(file.Write(Big) && file.Commit());
    EXPECT_NE(testing::ErrorOf(file.Status())
                  .find("cannot write " + Opened(disk) + ": No space left on device"),
              std::string::npos)
        << testing::ErrorOf(file.Status());
  }
  ExpectUnchanged(disk, Target().written, before);
}

// Something that appears under the name while the file is written and cannot be replaced by it.
TEST_P(RegularTargetTest, ATargetThatCannotBeReplacedLeavesNoTemporaryFile) {
  const fs::path& dir = scratch.Dir();
  Target().lay(dir);
  const std::string written = Target().written;
  std::vector<std::string> expected = Listing(dir);
  // Erases nothing if the layout had no such file, so the same steps serve new and existing
  // targets.
  std::erase(expected, written + " file");
  expected.push_back(written + " folder");
  expected.push_back(written + "/inside folder");
  std::sort(expected.begin(), expected.end());
  OutputFile file(Opened(dir), Kind());
  ASSERT_TRUE(file.Write(Big));
  fs::remove(dir / written);
  // Has to come after the file is opened, because a name that is already a folder is refused at
  // once. A file cannot be renamed over a folder, so the failure shows up only in Commit.
  fs::create_directories(dir / written / "inside");
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(testing::ErrorOf(file.Status()), "cannot replace " + Opened(dir) + ": Is a directory");
  EXPECT_EQ(Listing(dir), expected);
}

// Gives names such as SymlinkChain_Named, which must be unique within the suite.
std::string RegularTargetName(
    const ::testing::TestParamInfo<std::tuple<RegularTarget, Temporary>>& info) {
  return std::string(std::get<0>(info.param).label) +
         (std::get<1>(info.param) == Temporary::Unnamed ? "_Unnamed" : "_Named");
}

// Six layouts and two kinds make twelve runs of each test. Naming the kind explicitly covers both
// ways of writing on the same system.
INSTANTIATE_TEST_SUITE_P(OutputFile, RegularTargetTest,
                         ::testing::Combine(::testing::ValuesIn(RegularTargets),
                                            ::testing::Values(Temporary::Unnamed,
                                                              Temporary::Named)),
                         RegularTargetName);

// Devices, FIFOs and open descriptors are written through in order and stay what they are.
class ThroughTargetTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return scratch.Path(name); }
  Scratch scratch;
};

TEST_F(ThroughTargetTest, AFifoGetsTheBytesAndStaysAFifo) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  // The reader has to come first: a FIFO normally cannot be opened for writing until someone reads
  // it, and it holds far less than Big, so the bytes must be drained during the write.
  FifoReader reader(Path("fifo"), FifoReader::All);
  {
    // The scope ends before the text is compared, so no writer is left and the reader can reach
    // the end of the input.
    OutputFile file(Path("fifo"));
    ASSERT_TRUE(file.Status()) << testing::ErrorOf(file.Status());
    ASSERT_TRUE(file.Write(Big));
    ASSERT_TRUE(file.Commit()) << testing::ErrorOf(file.Status());
  }
  EXPECT_EQ(reader.Text(), Big);
  EXPECT_EQ(Listing(scratch.Dir()), std::vector<std::string>{"fifo fifo"});
}

TEST_F(ThroughTargetTest, CharacterDevicesAreWrittenToNeverReplaced) {
  // The device nodes are made in the scratch folder, so a mistaken replacement would hit these and
  // not the system's own in /dev.
  if (!MakeCharDevice(Path("null"), MemoryMajor, NullMinor) ||
      !MakeCharDevice(Path("full"), MemoryMajor, FullMinor))
    GTEST_SKIP() << "mknod is not allowed here";
  fs::create_symlink("null", Path("null-link"));
  for (const char* name : {"null", "null-link"}) {
    OutputFile file(Path(name));
    ASSERT_TRUE(file.Status()) << testing::ErrorOf(file.Status());
    EXPECT_TRUE(file.Write(Big) && file.Commit())
        << name << ": " << testing::ErrorOf(file.Status());
  }
  {
    // This device can be opened like any other but fails every write for lack of space, so the
    // error must come from Write or Commit and not from opening.
    OutputFile full(Path("full"));
    ASSERT_TRUE(full.Status()) << testing::ErrorOf(full.Status());
    EXPECT_FALSE(full.Write(Big) && full.Commit());
    EXPECT_EQ(testing::ErrorOf(full.Status()),
              "cannot write " + Path("full") + ": No space left on device");
  }
  EXPECT_EQ(Listing(scratch.Dir()),
            (std::vector<std::string>{"full chardev", "null chardev", "null-link link"}));
}

// /dev/fd/N writes through descriptor N itself: a file opened for appending is appended to, as
// `N>>file` promises, not replaced.
TEST_F(ThroughTargetTest, AnOpenDescriptorIsWrittenThroughNotReplaced) {
  WriteFile(Path("log.txt"), "old\n");
  struct stat before {};
  stat(Path("log.txt").c_str(), &before);
  const int fd = open(Path("log.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const std::string& name :
       {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
    // The first pass must leave the descriptor open, or the second name would have nothing to
    // refer to. Each pass appends one line, which is why "new" appears twice below.
    OutputFile file(name);
    ASSERT_TRUE(file.Status()) << testing::ErrorOf(file.Status());
    EXPECT_TRUE(file.Write("new\n") && file.Commit()) << testing::ErrorOf(file.Status());
  }
  close(fd);
  EXPECT_EQ(Contents(Path("log.txt")), "old\nnew\nnew\n");
  struct stat after {};
  stat(Path("log.txt").c_str(), &after);
  // A file renamed into place would have another inode number, so an equal one shows that the file
  // itself was written.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(ThroughTargetTest, DashIsStandardOutput) {
  WriteFile(Path("stdout.txt"), "");
  // Text still in the buffer would otherwise be flushed into the redirected file and spoil the
  // comparison.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int redirected = open(Path("stdout.txt").c_str(), O_WRONLY);
  dup2(redirected, STDOUT_FILENO);
  close(redirected);
  bool committed = false;
  {
    OutputFile file("-");
    // The result is only stored here. A failed expectation prints to standard output, which at
    // this point is the file under test.
    committed = file.Status() && file.Write(Big) && file.Commit();
  }
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_TRUE(committed);
  EXPECT_EQ(Contents(Path("stdout.txt")), Big);
  EXPECT_EQ(Listing(scratch.Dir()), std::vector<std::string>{"stdout.txt file"});
}

// Names that cannot be written are refused when the file is opened, naming the file and the
// reason, and nothing is created or changed.
TEST(OutputFileErrors, RefusedTargetsAreLeftAlone) {
  Scratch scratch;
  const auto path = [&](const char* name) { return scratch.Path(name); };
  WriteFile(path("plain.txt"), "old\n");
  fs::create_directories(path("folder"));
  fs::create_symlink("loop-b", path("loop-a"));
  fs::create_symlink("loop-a", path("loop-b"));
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = path("socket");
  // The address has a fixed array for the path. A strictly smaller size leaves room for the
  // closing null, which is already there because the struct starts zeroed and copy adds none.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Open for reading only, so writing through it must be refused even though the file itself could
  // be written.
  const int readOnly = open(path("plain.txt").c_str(), O_RDONLY | O_CLOEXEC);
  // Takes a free number from 200 upwards and closes it again. New descriptors get the lowest free
  // number, so this one stays unused during the loop.
  const int unused = fcntl(readOnly, F_DUPFD_CLOEXEC, 200);
  close(unused);
  // Taken after the links and the socket are in place, so the final comparison covers them too.
  const std::vector<std::string> before = Listing(scratch.Dir());

  const struct {
    std::string name;
    const char* reason;
  } refused[] = {
      {path("missing/out.csv"), "No such file or directory"},
      {scratch.Dir().string(), "Is a directory"},
      {path("folder/"), "Is a directory"},
      // A name that ends in "/" says why it is no folder.
      {path("missing/"), "No such file or directory"},
      {path("plain.txt/"), "Not a directory"},
      {path("plain.txt/out.csv"), "Not a directory"},
      {path("loop-a"), "Too many levels of symbolic links"},
      {path("socket"), "No such device or address"},
      {"/dev/fd/" + std::to_string(unused), "Bad file descriptor"},
      {"/proc/self/fd/" + std::to_string(readOnly), "Bad file descriptor"},
  };
  for (const auto& [name, reason] : refused) {
    OutputFile file(name);
    EXPECT_FALSE(file.Status()) << name;
    // Searches for the name and the reason together, which leaves the words in front of them open.
    EXPECT_NE(testing::ErrorOf(file.Status()).find(name + ": " + reason), std::string::npos)
        << testing::ErrorOf(file.Status());
    // A refusal is final: later calls must fail too and not try the name again.
    EXPECT_FALSE(file.Write("x"));
    EXPECT_FALSE(file.Commit());
  }
  close(readOnly);
  close(socketFd);
  EXPECT_EQ(Listing(scratch.Dir()), before);
  EXPECT_EQ(Contents(path("plain.txt")), "old\n");
}

// A file the process may not write is not replaced, though the folder would let it rename a new
// file over it (a shell's `>` refuses it too). Root may write any file, so the check runs as
// nobody in a child.
TEST(OutputFileErrors, AFileThatCannotBeOpenedForWritingIsNotReplaced) {
  Scratch scratch;
  const fs::path folder = scratch.Dir() / "shared";
  fs::create_directories(folder);
  // The child may run as nobody and has to be able to pass through this folder to reach the shared
  // one.
  chmod(scratch.Dir().c_str(), 0755);
  chmod(folder.c_str(), 0777);  // anyone may write, and no sticky bit
  const std::string readOnly = (folder / "read-only.csv").string();
  WriteFile(readOnly, "old\n");
  chmod(readOnly.c_str(), 0444);
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t Nobody = 65534;
    // The groups and the group id go first, because a process that has given up user id 0 may no
    // longer change them.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 ||
                           setresuid(Nobody, Nobody, Nobody) != 0))
      _exit(10);
    OutputFile file(readOnly);
    // Exit codes tell the parent what went wrong: 10 if the ids could not be changed, 11 if a call
    // succeeded, 12 if the message differs. _exit ends the child without flushing output buffers
    // copied from the parent.
    if (file.Status() || file.Write("new\n") || file.Commit()) _exit(11);
    _exit(testing::ErrorOf(file.Status()) == "cannot create " + readOnly + ": Permission denied"
              ? 0
              : 12);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The exit code has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents(readOnly), "old\n");
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"read-only.csv file"});
}

// Without the guard, a file opened while standard output is closed would become descriptor 1
// and get everything printed.
TEST(PrepareOutput, ClosedStandardStreamsCanNoLongerBeTakenByFiles) {
  const pid_t child = fork();
  if (child == 0) {
    // Done in a child, since the test program needs its own standard streams to report results.
    for (int fd = 0; fd <= 2; ++fd) close(fd);
    if (!PrepareOutput()) _exit(10);
    for (int fd = 0; fd <= 2; ++fd)
      if (fcntl(fd, F_GETFD) == -1) _exit(11 + fd);
    // The descriptor must be taken and still refuse writes as a closed one does, so that printing
    // to a closed stream is reported as an error and not silently lost.
    if (write(STDOUT_FILENO, "x", 1) != -1 || errno != EBADF) _exit(14);
    if (write(STDERR_FILENO, "x", 1) != -1 || errno != EBADF) _exit(15);
    // open returns the lowest free number, so a result above 2 shows that the three standard ones
    // are occupied.
    const int opened = open("/dev/null", O_WRONLY);
    _exit(opened > STDERR_FILENO ? 0 : 16);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace testing
}  // namespace quillane
