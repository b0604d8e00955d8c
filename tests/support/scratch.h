#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quillane::testing {

// A fresh folder of its own for a test, removed afterwards.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

std::string Contents(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// Every entry below `dir` (hidden ones too, links not followed), as "name type", sorted: what is
// on disk, to compare before and after.
std::vector<std::string> Listing(const std::filesystem::path& dir);

// A character device node like the system's own (1,3 discards, 1,7 is always full), made in a
// scratch folder so that the system's nodes are never touched. False where mknod is not allowed.
bool MakeCharDevice(const std::string& path, unsigned major, unsigned minor);
inline constexpr unsigned MemoryMajor = 1, NullMinor = 3, FullMinor = 7;

// A small tmpfs mounted on `dir` for as long as it lives, to fill a disk. Mounted() is false
// where mounting is not allowed.
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, const char* size);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

// Reads a FIFO on a thread of its own: everything until the writer closes it, or only
// `readAtMost` bytes before it closes its end (a reader that goes away), or nothing at all
// (`readAtMost` 0: a reader that never reads). Gives up after a minute, so that a test cannot
// hang on a writer that never comes.
class FifoReader {
 public:
  static constexpr std::size_t All = static_cast<std::size_t>(-1);
  FifoReader(const std::string& fifo, std::size_t readAtMost);
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  // Waits for the reader to finish and returns what it read.
  const std::string& Text();

 private:
  int fd_;
  std::size_t readAtMost_;
  std::string text_;
  std::jthread thread_;  // last: stopped and joined before the rest goes
};

}  // namespace quillane::testing
