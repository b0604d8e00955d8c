#pragma once

// The parts of the C++20/23 library the engine uses that an older libc++ (13, which Debian's
// emscripten brings) lacks: std::bit_cast, std::jthread (without stop tokens, which the engine
// does not use), the std::ranges algorithms fill, find and any_of, and std::to_chars and
// std::from_chars of doubles (over the C library's exact printf and strtod). Each is defined only
// where the library's feature macro says it is missing; the web build includes this header first in
// every file (web/CMakeLists.txt), the native build never needs it.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <version>

#if !__has_include(<expected>)
#include "base/expected_fallback.h"
#endif

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
// Fixed notation with `precision` decimals, as printf's correctly rounded %.*f writes it.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  char text[512];
  const int length = format == chars_format::fixed
                         ? std::snprintf(text, sizeof text, "%.*f", precision, value)
                         : std::snprintf(text, sizeof text, "%.*e", precision, value);
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, errc{}};
}
// The shortest text that reads back as the value: the fewest significant digits that round-trip,
// in fixed notation unless scientific is shorter (as the standard's to_chars chooses).
inline to_chars_result to_chars(char* first, char* last, double value) {
  char text[64];
  int length = 0;
  if (value != value || value - value != 0) {
    length = std::snprintf(text, sizeof text, "%s%s", std::signbit(value) ? "-" : "",
                           value != value ? "nan" : "inf");
  } else {
    char scientific[40];
    int digits = 1;
    for (; digits < 17; ++digits) {
      std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
      if (std::strtod(scientific, nullptr) == value) break;
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    const char* e = std::strchr(scientific, 'e');
    const int exponent = std::atoi(e + 1);
    // printf writes at least two exponent digits, to_chars as many as it needs.
    std::string sci(scientific, static_cast<std::size_t>(e - scientific));
    sci += exponent < 0 ? "e-" : "e+";
    const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    sci += power.size() < 2 ? "0" + power : power;
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    char fixed[400];
    const int fixedLength = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, value);
    if (static_cast<int>(sci.size()) < fixedLength) {
      length = static_cast<int>(sci.size());
      std::memcpy(text, sci.data(), sci.size());
    } else {
      if (fixedLength > static_cast<int>(sizeof text)) return {last, errc::value_too_large};
      length = fixedLength;
      std::memcpy(text, fixed, static_cast<std::size_t>(length));
    }
  }
  if (length > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, errc{}};
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  // No sign but '-', no leading space, no hexadecimal, as the standard's from_chars reads.
  if (first == last || *first == '+' || *first == ' ' || (last - first > 1 && first[1] == 'x') ||
      (last - first > 2 && first[2] == 'x'))
    return {first, errc::invalid_argument};
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE) return {ptr, errc::result_out_of_range};
  value = read;
  return {ptr, errc{}};
}
#endif

#ifndef __cpp_lib_jthread
// A thread that is joined when it is destroyed.
class jthread {
 public:
  jthread() noexcept = default;
  template <class F, class... Args>
  explicit jthread(F&& f, Args&&... args)
      : thread_(std::forward<F>(f), std::forward<Args>(args)...) {}
  jthread(jthread&&) noexcept = default;
  jthread& operator=(jthread&& other) noexcept {
    if (thread_.joinable()) thread_.join();
    thread_ = std::move(other.thread_);
    return *this;
  }
  ~jthread() {
    if (thread_.joinable()) thread_.join();
  }
  bool joinable() const noexcept { return thread_.joinable(); }
  void join() { thread_.join(); }

 private:
  std::thread thread_;
};
#endif

#ifndef __cpp_lib_ranges
namespace ranges {
template <class Range, class T>
auto fill(Range&& range, const T& value) {
  return std::fill(std::begin(range), std::end(range), value), std::end(range);
}
template <class Range, class T>
auto find(Range&& range, const T& value) {
  return std::find(std::begin(range), std::end(range), value);
}
template <class Range, class Pred>
bool any_of(Range&& range, Pred pred) {
  return std::any_of(std::begin(range), std::end(range), std::ref(pred));
}
}  // namespace ranges
#endif

}  // namespace std
