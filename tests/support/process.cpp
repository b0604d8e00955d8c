#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace quillane::testing {
namespace {

// Opens the file for writing as descriptor `fd` of the program, and only as that: the program
// starts with no other descriptor than those it is given.
void OpenAs(const std::string& file, int flags, int fd) {
  const int opened = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  if (opened == fd) {
    fcntl(fd, F_SETFD, 0);
  } else if (opened >= 0) {
    dup2(opened, fd);
    close(opened);
  }
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartChild(const Launch& launch, char* const* argv, int pipeWrite) {
  // A test killed from outside (a timeout) takes its program with it instead of leaving it running.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (const int signal : launch.ignored) sigaction(signal, &ignore, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (launch.fileSizeLimit >= 0) {
    const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit),
                       static_cast<rlim_t>(launch.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  OpenAs(launch.errFile, O_TRUNC, STDERR_FILENO);
  if (launch.out == Stdout::Pipe) {
    dup2(pipeWrite, STDOUT_FILENO);
  } else if (launch.out == Stdout::ToFile) {
    OpenAs(launch.outFile, O_TRUNC, STDOUT_FILENO);
  } else {
    close(STDOUT_FILENO);
  }
  for (const auto& [fd, file] : launch.appendTo) OpenAs(file, O_APPEND, fd);
  execv(argv[0], argv);
  _exit(127);
}

// Whether the descriptor described by an fdinfo file was opened for writing. Until the program
// is exec'd, the child holds the test's own descriptors, a FIFO's reading end among them; only a
// descriptor opened for writing is the program's output.
bool OpenForWriting(const std::filesystem::path& fdinfo) {
  std::ifstream info(fdinfo);
  std::string key;
  while (info >> key) {
    if (key != "flags:") continue;
    int flags = 0;
    info >> std::oct >> flags;
    return (flags & O_ACCMODE) != O_RDONLY;
  }
  return false;
}

}  // namespace

Process::Process(const Launch& launch) {
  std::vector<char*> argv;
  for (const std::string& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int ends[2] = {-1, -1};
  if (launch.out == Stdout::Pipe && pipe2(ends, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) StartChild(launch, argv.data(), ends[1]);
  if (ends[1] >= 0) close(ends[1]);
  outFd_ = ends[0];
}

Process::~Process() {
  if (pid_ > 0 && !waited_) {
    kill(pid_, SIGKILL);
    Wait();
  }
  CloseOut();
}

std::string Process::ReadOut(std::size_t bytes) {
  std::string text(bytes, '\0');
  std::size_t got = 0;
  while (outFd_ >= 0 && got < bytes) {
    const ssize_t n = read(outFd_, text.data() + got, bytes - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

void Process::CloseOut() {
  if (outFd_ >= 0) close(outFd_);
  outFd_ = -1;
}

bool Process::WaitUntilWriting(const std::string& folder) const {
  namespace fs = std::filesystem;
  const fs::path proc = "/proc/" + std::to_string(pid_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(proc / "fd", error)) {
      const std::string target = fs::read_symlink(entry.path(), error).string();
      if (!error && target.starts_with(folder + "/") &&
          OpenForWriting(proc / "fdinfo" / entry.path().filename()))
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void Process::Signal(int signal) const {
  kill(pid_, signal);
}

Exit Process::Wait(bool drain) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  char buffer[1 << 16];
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) kill(pid_, SIGKILL);
    pollfd readable{outFd_, POLLIN, 0};
    if (!drain || outFd_ < 0 || poll(&readable, 1, 10) <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    const ssize_t n = read(outFd_, buffer, sizeof buffer);
    if (n > 0) out_.append(buffer, static_cast<std::size_t>(n));
    if (n == 0) CloseOut();
  }
  ssize_t n;
  while (drain && outFd_ >= 0 && (n = read(outFd_, buffer, sizeof buffer)) > 0)
    out_.append(buffer, static_cast<std::size_t>(n));
  waited_ = true;
  Exit exit;
  if (WIFEXITED(status)) exit.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
  return exit;
}

}  // namespace quillane::testing
