#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quillane {

// One line of progress: a bar, the runs done, the rate and the estimated time left, e.g.
// "[#######.............]  35%  350000/1000000 runs  151234 runs/s  0:04 left".
std::string ProgressLine(std::uint64_t done, std::uint64_t total, double seconds);

// Redraws the progress line in place on a terminal, at most a few times a second.
class ProgressBar {
 public:
  ProgressBar(std::FILE* out, std::uint64_t total);
  void Update(std::uint64_t done);
  // Erases the line, so that what follows starts on a clean line.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* out_;
  std::uint64_t total_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
};

}  // namespace quillane
