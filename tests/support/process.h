#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace quillane::testing {

// How a program ended: its exit status, or the signal that killed it.
struct Exit {
  int code = -1;
  int signal = 0;
};

enum class Stdout { ToFile, Pipe, Closed };

struct Launch {
  explicit Launch(std::vector<std::string> programAndArgs) : args(std::move(programAndArgs)) {}
  std::vector<std::string> args;  // the program first
  Stdout out = Stdout::ToFile;
  std::string outFile = "/dev/null";  // opened for writing, created if missing
  std::string errFile = "/dev/null";
  long fileSizeLimit = -1;   // bytes; -1: none
  std::vector<int> ignored;  // signals the program starts with ignored, as under nohup
  // Descriptors opened on a file for appending, as `N>>file` does.
  std::vector<std::pair<int, std::string>> appendTo;
};

// A program started as a child, with every signal at its default action.
class Process {
 public:
  explicit Process(const Launch& launch);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  // Reads up to `bytes` of standard output when it is a pipe.
  std::string ReadOut(std::size_t bytes);
  void CloseOut();
  // Waits until the program has a file below `folder` open: it has started writing its output.
  bool WaitUntilWriting(const std::string& folder) const;
  void Signal(int signal) const;
  // Waits for the end, reading a piped standard output meanwhile (see Out) unless `drain` is
  // false. A program still running after a minute is killed, so that a test cannot hang.
  Exit Wait(bool drain = true);
  const std::string& Out() const { return out_; }

 private:
  pid_t pid_ = -1;
  int outFd_ = -1;
  std::string out_;
  bool waited_ = false;
};

}  // namespace quillane::testing
