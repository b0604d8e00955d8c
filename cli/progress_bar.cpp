/*
 * Shows how far a batch has come: ProgressLine composes the text from plain numbers, and
 * ProgressBar adds the clock, the redraw limit and the terminal control codes. The total is fixed
 * at construction, and each Update brings the count done so far.
 */
#include "cli/progress_bar.h"

#include <algorithm>

namespace quillane {
namespace {

constexpr int BarWidth = 20;
constexpr std::chrono::milliseconds RedrawInterval(100);

std::string Duration(double seconds) {
  // Adding a half rounds to the nearest second: 59.6 becomes 60 and prints as "1:00", while 3725
  // takes the hour form, "1:02:05".
  const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
  char text[48];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(whole / 3600),
                  static_cast<unsigned long long>(whole / 60 % 60),
                  static_cast<unsigned long long>(whole % 60));
  else
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(whole / 60),
                  static_cast<unsigned long long>(whole % 60));
  return text;
}

}  // namespace

std::string ProgressLine(std::uint64_t done, std::uint64_t total, double seconds) {
  // A batch of no runs counts as complete, which also avoids dividing by zero.
  const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  const int filled = std::clamp(static_cast<int>(fraction * BarWidth), 0, BarWidth);
  std::string line(1, '[');
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(BarWidth - filled), '.');
  line += ']';
  char text[128];
  std::snprintf(text, sizeof text, " %3d%%  %llu/%llu runs", static_cast<int>(fraction * 100),
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(total));
  line += text;
  // Both must be positive, since the rate divides by one and the time left divides by the rate.
  if (seconds > 0 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    std::snprintf(text, sizeof text, "  %.0f runs/s", rate);
    line += text;
    line += "  ";
    line += Duration(static_cast<double>(total - done) / rate);
    line += " left";
  }
  return line;
}

ProgressBar::ProgressBar(std::FILE* out, std::uint64_t total)
    : out_(out), total_(total), start_(Clock::now()), lastDrawn_(start_) {}

void ProgressBar::Update(std::uint64_t done) {
  const auto now = Clock::now();
  // The last update passes whatever the interval, so the line ends at the full count.
  if (now - lastDrawn_ < RedrawInterval && done != total_) return;
  lastDrawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // Carriage return and erase-to-end-of-line redraw the line in place.
  std::fprintf(out_, "\r%s\033[K", ProgressLine(done, total_, seconds).c_str());
  std::fflush(out_);
}

void ProgressBar::Clear() {
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
}

}  // namespace quillane
