#pragma once

#include <Python.h>
#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace quillane::python {

// Looks at Ctrl-C and calls the progress callback with the GIL taken, at most every Interval,
// from the engine's Progress on the calling thread. Python's own handler has only set a flag
// when SIGINT came; PyErr_CheckSignals raises the KeyboardInterrupt, and the batch or fit stops.
class PythonPoll {
 public:
  static constexpr std::chrono::milliseconds Interval{20};

  PythonPoll(pybind11::object progress, std::uint64_t total, std::atomic<bool>& stop)
      : progress_(std::move(progress)), total_(total), stop_(stop) {}

  void Tell(std::uint64_t done) {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < Interval) return;
    last_ = now;
    pybind11::gil_scoped_acquire gil;
    Call(done);
  }

  // Called with the GIL held once the batch is done.
  void Finish() {
    if (!raised_) Call(total_);
  }

  // The exception that stopped the batch, if one did; needs the GIL.
  std::optional<pybind11::error_already_set>& Raised() { return raised_; }

 private:
  void Call(std::uint64_t done) {
    if (raised_) return;
    if (PyErr_CheckSignals() != 0) {
      raised_.emplace();
      stop_ = true;
      return;
    }
    if (progress_.is_none()) return;
    try {
      progress_(done, total_);
    } catch (pybind11::error_already_set& e) {
      raised_.emplace(std::move(e));
      stop_ = true;
    }
  }

  pybind11::object progress_;
  std::uint64_t total_;
  std::atomic<bool>& stop_;
  std::chrono::steady_clock::time_point last_{};
  std::optional<pybind11::error_already_set> raised_;
};

}  // namespace quillane::python
