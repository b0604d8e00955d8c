/*
 * Tell paces the calls by the clock and turns a failed one into the engine's stop flag, while
 * Finish skips the pacing so that the final progress is drawn. Both go through Call, which looks
 * for an interrupt before it runs the progress function.
 */
#include "r/src/r_poll.h"

#include <R_ext/Utils.h>

namespace quillane::r {
namespace {

void CheckInterrupt(void*) {
  R_CheckUserInterrupt();
}

struct ProgressCall {
  SEXP function;
  double done, total;
};

void CallProgress(void* data) {
  const auto* call = static_cast<const ProgressCall*>(data);
  SEXP done = PROTECT(Rf_ScalarReal(call->done));
  SEXP total = PROTECT(Rf_ScalarReal(call->total));
  SEXP expression = PROTECT(Rf_lang3(call->function, done, total));
  Rf_eval(expression, R_GlobalEnv);
  UNPROTECT(3);
}

}  // namespace

RPoll::RPoll(SEXP progress, std::uint64_t total, std::atomic<bool>& stop)
    : progress_(progress), total_(total), stop_(stop) {}

void RPoll::Tell(std::uint64_t done) {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < Interval) return;
  last_ = now;
  if (!Call(done)) stop_ = true;
}

bool RPoll::Finish() {
  return Call(total_);
}

bool RPoll::Call(std::uint64_t done) {
  // Stopping is final: later calls return false without entering R, so Finish still reports an
  // interrupt that an earlier Tell met.
  if (stopped_) return false;
  if (!R_ToplevelExec(CheckInterrupt, nullptr)) {
    stopped_ = true;
    return false;
  }
  if (Rf_isNull(progress_)) return true;
  ProgressCall call{progress_, static_cast<double>(done), static_cast<double>(total_)};
  if (!R_ToplevelExec(CallProgress, &call)) stopped_ = true;
  return !stopped_;
}

}  // namespace quillane::r
