/*
 * A signal handler records SIGINT or SIGTERM in two atomics that ordinary code reads through the
 * functions below.
 */
#include "app/interrupts.h"

#include <signal.h>

namespace quillane {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the flags are set from a signal handler");

void OnSignal(int signal) {
  // The number goes in first, so code that sees the flag set also finds a nonzero signal.
  caughtSignal.store(signal);
  interrupted.store(true);
}

}  // namespace

const std::atomic<bool>& CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return interrupted;
}

int CaughtSignal() {
  return caughtSignal.load();
}

void ReportFileSizeLimitAsWriteError() {
  // Once ignored, the signal gives way to EFBIG from the write.
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace quillane
