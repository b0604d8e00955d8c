#include "output/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "base/shown_text.h"
#include "output/interrupts.h"

namespace quillane {
namespace {

constexpr std::size_t BufferSize = 1 << 16;
constexpr int NameAttempts = 100;
// How long a cancellable file waits on a reader before it looks at its cancel flag again.
constexpr std::chrono::milliseconds WaitStep{20};

// Retries a call that a signal cut short, unless an interrupt was caught: then the program is
// ending and the call fails with EINTR.
template <class Call>
auto Retrying(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR || CaughtSignal() != 0) return result;
  }
}

// A short hidden name in the target's folder, so that a target name of any valid length works.
std::string TemporaryName() {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits)
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(getpid()) << 40);
  char name[32];
  std::snprintf(name, sizeof name, ".quillane-%012llx",
                static_cast<unsigned long long>(bits & 0xFFFFFFFFFFFFull));
  return name;
}

// Whether openat refused O_TMPFILE because the filesystem or kernel has no unnamed files.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The replacement gets the replaced file's owner, group and mode. Changing the owner needs
// privilege; without it the file keeps ours, as a new file would.
bool KeepOwnerAndMode(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return false;
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// Whether the process may open the existing file for writing. Opening it changes nothing: no
// O_TRUNC, and O_NONBLOCK in case it has become a FIFO meanwhile.
bool MayWrite(int folderFd, const std::string& name) {
  const int fd = Retrying(
      [&] { return openat(folderFd, name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Tries `attempt` with fresh temporary names while the name is taken; the name that worked is left
// in `name`, which is empty when none did (errno tells why).
template <class Try>
bool UnderFreeName(std::string& name, Try attempt) {
  for (int tries = 0; tries < NameAttempts; ++tries) {
    name = TemporaryName();
    if (attempt(name)) return true;
    if (errno != EEXIST) break;
  }
  const int cause = errno;
  name.clear();
  errno = cause;
  return false;
}

// Renames `from` to `to` in the folder unless something has appeared under `to` meanwhile.
bool RenameFree(int folderFd, const std::string& from, const std::string& to) {
  if (renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  return renameat(folderFd, from.c_str(), folderFd, to.c_str()) == 0;
}

void SyncFolder(int folderFd) {
  const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename is on disk too; a folder that cannot be synced still has it
  close(fd);
}

}  // namespace

OutputFile::OutputFile(std::string target, Temporary temporary, const std::atomic<bool>* cancel)
    : target_(std::move(target)), cancel_(cancel) {
  const OutputTarget resolved = ResolveOutputTarget(target_);
  if (resolved.kind == OutputTarget::Kind::Failed) {
    Fail("cannot create", resolved.error);
    return;
  }
  // A disk or a partition: written through, its filesystem would be lost.
  if (resolved.kind == OutputTarget::Kind::Device && S_ISBLK(resolved.info.st_mode)) {
    error_ = "cannot create " + ShownPath(target_) + ": a block device is never an output";
    return;
  }
  const bool opened =
      resolved.kind == OutputTarget::Kind::New || resolved.kind == OutputTarget::Kind::Regular
          ? OpenReplacement(resolved, temporary)
          : OpenThrough(resolved);
  if (opened) buffer_.reserve(BufferSize);
}

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::OpenReplacement(const OutputTarget& target, Temporary temporary) {
  replaces_ = true;
  name_ = target.name;
  existed_ = target.kind == OutputTarget::Kind::Regular;
  folderFd_ = open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) return Fail("cannot create", errno);
  if (existed_ && !MayWrite(folderFd_, name_)) return Fail("cannot create", errno);
  if (temporary == Temporary::Unnamed) {
    fd_ = Retrying([&] { return openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
    if (fd_ < 0 && !NoUnnamedFiles(errno)) return Fail("cannot create", errno);
    unnamed_ = fd_ >= 0;
  }
  const auto createNamed = [&](const std::string& name) {
    fd_ = Retrying([&] {
      return openat(folderFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    });
    return fd_ >= 0;
  };
  if (fd_ < 0 && !UnderFreeName(linked_, createNamed)) {
    // The folder exists (it is open), so a file that cannot be made in it says the folder takes
    // no new files, as /proc does: a file there is never replaced.
    if (errno == ENOENT) {
      error_ = "cannot create " + ShownPath(target_) + ": its folder takes no new files";
      Discard();
      return false;
    }
    return Fail("cannot create", errno);
  }
  if (existed_ && !KeepOwnerAndMode(fd_, target.info)) return Fail("cannot create", errno);
  return true;
}

bool OutputFile::OpenThrough(const OutputTarget& target) {
  if (target.kind == OutputTarget::Kind::Descriptor) {
    fd_ = fcntl(target.descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (fd_ < 0) return Fail("cannot create", errno);
    if ((fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY) return Fail("cannot write", EBADF);
    return true;
  }
  if (cancel_ && S_ISFIFO(target.info.st_mode)) return OpenFifoUnlessCancelled(target.path);
  // No O_CREAT or O_TRUNC: a device or FIFO is written to, never made anew.
  fd_ = Retrying([&] { return open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); });
  return fd_ >= 0 || Fail("cannot create", errno);
}

// Opening a FIFO waits for a reader: here in steps, looking at the cancel flag in between.
bool OutputFile::OpenFifoUnlessCancelled(const std::string& path) {
  for (;;) {
    if (*cancel_) return Fail("cannot create", ECANCELED);
    fd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ >= 0) break;
    if (errno != ENXIO && errno != EINTR) return Fail("cannot create", errno);
    std::this_thread::sleep_for(WaitStep);  // ENXIO: nobody reads it yet
  }
  // Writes wait in Flush instead, where the flag is looked at too.
  if (fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0)
    return Fail("cannot create", errno);
  return true;
}

bool OutputFile::AwaitWritable() {
  for (;;) {
    if (*cancel_) return Fail("cannot write", ECANCELED);
    pollfd ready{fd_, POLLOUT, 0};
    const int events = poll(&ready, 1, static_cast<int>(WaitStep.count()));
    // An error shows in the write that follows.
    if (events > 0 || (events < 0 && errno != EINTR)) return true;
  }
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || prepared_) return false;
  buffer_.append(bytes);
  return buffer_.size() < BufferSize || Flush();
}

bool OutputFile::Flush() {
  const char* at = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    // Checked before each write, so that a write cut short by an interrupt is not resumed (it
    // could block again on a pipe that nobody reads).
    if (CaughtSignal() != 0) return Fail("cannot write", EINTR);
    // With a cancel flag, a pipe or device is written a piece that fits at a time, once it can
    // take one, so that a reader that takes nothing holds nothing up for long.
    std::size_t piece = left;
    if (cancel_ && !replaces_) {
      if (!AwaitWritable()) return false;
      piece = std::min<std::size_t>(left, PIPE_BUF);
    }
    const ssize_t written = write(fd_, at, piece);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Fail("cannot write", errno);
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  buffer_.clear();
  return true;
}

bool OutputFile::Commit() {
  if (!Prepare() || !Place()) return false;
  Settle();
  return true;
}

bool OutputFile::Prepare() {
  if (fd_ < 0 || prepared_) return false;
  if (!Flush()) return false;
  if (replaces_ && fsync(fd_) != 0) return Fail("cannot write", errno);
  // An unnamed file stays open until Place gives it its name; any other is closed now, as some
  // filesystems report a failed write only then.
  if ((!replaces_ || !unnamed_) && close(std::exchange(fd_, -1)) != 0)
    return Fail("cannot write", errno);
  prepared_ = true;
  return true;
}

bool OutputFile::LinkAs(const std::string& name) {
  if (linkat(fd_, "", folderFd_, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT && errno != EPERM) return false;
  // Linking a descriptor by itself needs privilege; its entry in /proc does not.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  return linkat(AT_FDCWD, self.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool OutputFile::Place() {
  if (!prepared_ || placed_) return false;
  if (!replaces_) return placed_ = true;
  // A name that is still free is taken at once; otherwise the file gets a temporary name first.
  if (unnamed_ && linked_.empty()) {
    if (!existed_ && LinkAs(name_)) return placed_ = true;
    if (!UnderFreeName(linked_, [&](const std::string& name) { return LinkAs(name); }))
      return Fail("cannot replace", errno);
  }
  struct stat now {};
  if (fstatat(folderFd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return Fail("cannot replace", errno);
    if (!RenameFree(folderFd_, linked_, name_)) return Fail("cannot replace", errno);
    linked_.clear();
    return placed_ = true;
  }
  if (S_ISDIR(now.st_mode)) return Fail("cannot replace", EISDIR);
  // The old file and the new swap names, so that the old one can be put back.
  if (renameat2(folderFd_, linked_.c_str(), folderFd_, name_.c_str(), RENAME_EXCHANGE) == 0) {
    kept_ = std::exchange(linked_, {});
    return placed_ = true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
    return Fail("cannot replace", errno);
  // A filesystem that cannot swap: the old file gets a second name before it is replaced, or, on
  // one without hard links either, is replaced for good.
  const auto keep = [&](const std::string& name) {
    return linkat(folderFd_, name_.c_str(), folderFd_, name.c_str(), 0) == 0;
  };
  replacedForGood_ = !UnderFreeName(kept_, keep);
  if (renameat(folderFd_, linked_.c_str(), folderFd_, name_.c_str()) != 0) {
    const int cause = errno;
    if (!kept_.empty()) unlinkat(folderFd_, kept_.c_str(), 0);
    kept_.clear();
    return Fail("cannot replace", cause);
  }
  linked_.clear();
  return placed_ = true;
}

void OutputFile::PutBack() {
  if (!placed_) return;
  placed_ = false;
  if (replaces_) {
    if (!kept_.empty()) {
      if (renameat(folderFd_, kept_.c_str(), folderFd_, name_.c_str()) == 0) kept_.clear();
    } else if (!replacedForGood_) {
      unlinkat(folderFd_, name_.c_str(), 0);
    }
    SyncFolder(folderFd_);
  }
  Discard();
}

void OutputFile::Settle() {
  if (!placed_) return;
  placed_ = false;
  if (!kept_.empty()) unlinkat(folderFd_, kept_.c_str(), 0);
  kept_.clear();
  if (replaces_) SyncFolder(folderFd_);
  Discard();
}

bool OutputFile::Fail(const char* action, int cause) {
  const std::string shown = target_ == "-" ? "stdout" : ShownPath(target_);
  error_ = std::string(action) + " " + shown + ": " + std::strerror(cause);
  Discard();
  return false;
}

void OutputFile::Discard() {
  if (placed_) return PutBack();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!linked_.empty()) unlinkat(folderFd_, linked_.c_str(), 0);
  linked_.clear();
  if (!kept_.empty()) unlinkat(folderFd_, kept_.c_str(), 0);
  kept_.clear();
  if (folderFd_ >= 0) close(folderFd_);
  folderFd_ = -1;
  buffer_.clear();
}

}  // namespace quillane
