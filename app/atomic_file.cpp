/*
 * Buffers output into a temporary file and renames it over the target on Commit. A failure passes
 * through Fail, which keeps the message and discards the file; fd_ is then -1, so later writes and
 * commits return false.
 */
#include "app/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillane {
namespace {

constexpr std::size_t BufferSize = 1 << 16;
constexpr int NameAttempts = 100;

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  if (IsDirectory(target_)) {
    error_ = "cannot create " + target_ + ": it is a directory";
    return;
  }
  const std::string stem = target_ + ".tmp." + std::to_string(getpid()) + ".";
  for (int attempt = 0; attempt < NameAttempts && fd_ < 0; ++attempt) {
    temporary_ = stem + std::to_string(attempt);
    // O_EXCL refuses a name that already exists, so another file is not overwritten; only that
    // refusal moves on to the next number.
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    Fail("cannot create");
    return;
  }
  buffer_.reserve(BufferSize);
}

AtomicFile::~AtomicFile() {
  Discard();
}

bool AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  buffer_.append(bytes);
  // Writes out once 65536 bytes are waiting, so an error may surface only in a later Write or in
  // Commit.
  return buffer_.size() < BufferSize || Flush();
}

bool AtomicFile::Flush() {
  const char* at = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t written = write(fd_, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Fail("cannot write");
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  buffer_.clear();
  return true;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) return false;
  if (!Flush()) return false;
  if (fsync(fd_) != 0) return Fail("cannot write");
  // fd_ is cleared before close, so that a failed close does not make Discard close the descriptor
  // again.
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return Fail("cannot write");
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail("cannot replace");
  // With the name cleared, the destructor has nothing to unlink.
  temporary_.clear();
  return true;
}

bool AtomicFile::Fail(const char* action) {
  // Saved first, as the calls below may change errno.
  const int cause = errno;
  error_ = std::string(action) + " " + target_ + ": " + std::strerror(cause);
  Discard();
  return false;
}

void AtomicFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace quillane
