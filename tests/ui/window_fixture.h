#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ui/main_form.h"

// Failed comparisons of pictures print their size rather than their bytes.
inline void PrintTo(const QImage& image, std::ostream* os) {
  *os << "QImage " << image.width() << "x" << image.height();
}

namespace quillane::ui::testing {

inline constexpr std::uint64_t kSeed = 20240611;

// A main window built as the application builds it, from a seeded random source, shown and
// painted.
std::unique_ptr<TForm1> ShownForm(std::uint64_t seed = kSeed);

// Lets the window handle what is pending: paint requests, timers.
void Settle();

// What the window system shows of the window's client area.
QImage OnScreen(const TForm1& form);
// The retained surface that the graphic controls draw on.
const QImage& Surface(TForm1& form);
// The part of an image inside `rect`.
QImage Part(const QImage& image, const QRect& rect);

std::vector<std::string> MemoLines(TForm1& form);
// The log of one run of the headless program with the same seed.
std::vector<std::string> HeadlessLog(std::uint64_t seed = kSeed);

// Counts the runs of the legend box's paint handler from now on.
class PaintB1Counter {
 public:
  explicit PaintB1Counter(TForm1& form);
  int Count() const { return *count_; }

 private:
  std::shared_ptr<int> count_ = std::make_shared<int>(0);
};

}  // namespace quillane::ui::testing
