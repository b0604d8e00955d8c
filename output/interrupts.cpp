#include "output/interrupts.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>

namespace quillane {
namespace {

constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

std::atomic<bool> interrupted{false};
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the flags are set from a signal handler");

// The thread that waits for the batch and writes its output.
pthread_t catcher;

void OnSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  caughtSignal.compare_exchange_strong(none, signal);
  interrupted.store(true);
  if (!pthread_equal(pthread_self(), catcher)) pthread_kill(catcher, signal);
  errno = savedErrno;
}

}  // namespace

const std::atomic<bool>& CatchInterrupts() {
  catcher = pthread_self();
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // a blocked write returns EINTR instead of waiting on
  for (const int signal : InterruptSignals) {
    // A signal the program was started with ignored stays ignored (nohup, a background job).
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
  return interrupted;
}

int CaughtSignal() {
  return caughtSignal.load();
}

}  // namespace quillane
