#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// An input file read in pieces, so that no more of it is ever held than a limit allows: a device
// such as /dev/zero, a FIFO or standard input, which have no size to check beforehand, are read
// as safely as a regular file.
namespace quillane {

class InputText {
 public:
  // Opens the file; "-" is standard input. Check Error().
  explicit InputText(const std::string& path) {
    if (path == "-") {
      fd_ = STDIN_FILENO;
      return;
    }
    do fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) error_ = errno;
    owned_ = true;
  }
  ~InputText() {
    if (owned_ && fd_ >= 0) close(fd_);
  }
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;

  // Why the file could not be opened or read (an errno value; a folder gives EISDIR), or 0.
  int Error() const { return error_; }
  // The bytes read so far.
  std::uint64_t BytesRead() const { return read_; }

  // The next line without its end ("\n" or "\r\n"), or nothing at the end of the file or on an
  // error. `tooLong` is set, and nothing returned, when the line passes `maxLine` bytes or the
  // file passes `maxBytes`; the rest is not read.
  std::optional<std::string_view> NextLine(std::size_t maxLine, std::uint64_t maxBytes,
                                           bool& tooLong) {
    tooLong = false;
    line_.clear();
    for (;;) {
      if (next_ == end_) {
        if (!Fill()) return error_ == 0 && !line_.empty() ? std::optional(Ended()) : std::nullopt;
        if (read_ > maxBytes) {
          tooLong = true;
          return std::nullopt;
        }
      }
      const char* start = buffer_.data() + next_;
      const void* found = std::memchr(start, '\n', end_ - next_);
      const std::size_t take =
          found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : end_ - next_;
      if (line_.size() + take > maxLine) {
        tooLong = true;
        return std::nullopt;
      }
      line_.append(start, take);
      next_ += take;
      if (found) {
        ++next_;
        return Ended();
      }
    }
  }

  // The whole file; nothing when it could not be read, or (with `tooLong` set) when it passes
  // `maxBytes`.
  std::optional<std::string> Whole(std::size_t maxBytes, bool& tooLong) {
    tooLong = false;
    std::string text;
    while (Fill()) {
      if (text.size() + (end_ - next_) > maxBytes) {
        tooLong = true;
        return std::nullopt;
      }
      text.append(buffer_.data() + next_, end_ - next_);
      next_ = end_;
    }
    if (error_ != 0) return std::nullopt;
    return text;
  }

 private:
  std::string_view Ended() {
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    return line_;
  }
  // Reads the next piece into the buffer; false at the end or on an error.
  bool Fill() {
    if (fd_ < 0) return false;
    ssize_t got;
    do got = read(fd_, buffer_.data(), buffer_.size());
    while (got < 0 && errno == EINTR);
    if (got < 0) error_ = errno;
    if (got <= 0) return false;
    next_ = 0;
    end_ = static_cast<std::size_t>(got);
    read_ += end_;
    return true;
  }

  std::array<char, 65536> buffer_;
  std::string line_;
  std::size_t next_ = 0, end_ = 0;
  std::uint64_t read_ = 0;
  int fd_ = -1;
  int error_ = 0;
  bool owned_ = false;
};

}  // namespace quillane
