#pragma once

// Looks at R's interrupt and draws the progress, at most every Interval, from the engine's
// Progress on the thread that called the package (R's own thread); the workers never touch R.
// Each call into R runs under R_ToplevelExec, so that an interrupt or an error there cannot jump
// over the engine's frames: it stops the batch or fit instead, which then ends as interrupted.

#include <Rcpp.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace quillane::r {

class RPoll {
 public:
  static constexpr std::chrono::milliseconds Interval{20};

  // `progress`: NULL, or an R function called with (done, total).
  RPoll(SEXP progress, std::uint64_t total, std::atomic<bool>& stop);

  void Tell(std::uint64_t done);
  // The progress at its end, once the batch or fit is done; false when R was interrupted.
  bool Finish();
  bool Stopped() const { return stopped_; }

 private:
  bool Call(std::uint64_t done);

  SEXP progress_;
  std::uint64_t total_;
  std::atomic<bool>& stop_;
  bool stopped_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace quillane::r
