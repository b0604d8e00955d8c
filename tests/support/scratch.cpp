/*
 * Gives tests real file system objects to work on: folders, files, device nodes, a small mounted
 * disk and a FIFO with a reader. The classes set up in their constructors and clean up in their
 * destructors, while the free functions keep no state. Where an operation needs rights the test
 * may lack, the result is reported instead of thrown.
 */
#include "scratch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>

namespace quillane::testing {

namespace fs = std::filesystem;

Scratch::Scratch() {
  // The process id keeps test programs running side by side apart, and the counter the folders
  // within one of them; remove_all clears what an earlier process with the same id left.
  static std::atomic<int> count{0};
  dir_ = fs::temp_directory_path() /
         ("quillane_output_" + std::to_string(getpid()) + "_" + std::to_string(count++));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  // Needs the folder to exist, so it comes after the creation.
  dir_ = fs::canonical(dir_);  // as /proc shows the files a process has open
}

Scratch::~Scratch() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // The link's own status, so a link to a folder is listed as "link" and not as "folder".
    const fs::file_status status = entry.symlink_status();
    const char* type = fs::is_symlink(status)          ? "link"
                       : fs::is_regular_file(status)   ? "file"
                       : fs::is_directory(status)      ? "folder"
                       : fs::is_fifo(status)           ? "fifo"
                       : fs::is_character_file(status) ? "chardev"
                                                       : "other";
    entries.push_back(entry.path().lexically_relative(dir).string() + " " + type);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

bool MakeCharDevice(const std::string& path, unsigned major, unsigned minor) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

SmallDisk::SmallDisk(const std::string& dir, const char* size) : dir_(dir) {
  fs::create_directories(dir_);
  const std::string options = std::string("size=") + size;
  mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // Detaching works even while a file on the disk is still open, where a plain unmount would fail
  // as busy.
  if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

FifoReader::FifoReader(const std::string& fifo, std::size_t readAtMost)
    : fd_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), readAtMost_(readAtMost) {
  // The FIFO is already open for reading here, so a writer started after the constructor finds a
  // reader.
  thread_ = std::jthread([this](std::stop_token stop) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const auto going = [&] {
      return fd_ >= 0 && !stop.stop_requested() && std::chrono::steady_clock::now() < deadline;
    };
    char buffer[1 << 16];
    // Until a writer has come and gone, poll reports nothing and the loop waits.
    while (going() && text_.size() < readAtMost_) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      // Never asks for more than is left: with readAtMost 100000 and 65536 bytes read, the next
      // read asks for 34464.
      const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, readAtMost_ - text_.size()));
      // Zero bytes mean that every writer has closed its end; a failed read goes round again.
      if (n == 0) break;
      if (n > 0) text_.append(buffer, static_cast<std::size_t>(n));
    }
    // A reader that never reads keeps its end open until the test is over.
    while (readAtMost_ == 0 && going()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fd_ >= 0) close(fd_);
  });
}

const std::string& FifoReader::Text() {
  // Joins without asking for a stop, so the reader ends by its own rules; the check lets a test
  // call this again.
  if (thread_.joinable()) thread_.join();
  return text_;
}

}  // namespace quillane::testing
