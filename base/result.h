#pragma once

#if __has_include(<expected>)
#include <expected>
#else
#include "base/expected_fallback.h"
#endif
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// The one way the libraries report an error: a value or an error saying what went wrong, which
// the caller must look at. The command line turns the kind into an exit status.
namespace quillane {

enum class ErrorKind {
  Usage,        // what was asked for cannot be done as asked (a bad option, value or file name)
  Failure,      // it was asked for rightly but could not be done (a file, a disk, a merge)
  Interrupted,  // a signal or a cancel stopped it
};

struct Error {
  ErrorKind kind = ErrorKind::Failure;
  std::string message;
  // The field of a request the error is about ("runs", "sweep"), so that a front end can point
  // at it in its own way; "" when it is about no one field.
  std::string field = {};
};

// A value of T, or the Error that kept it from being made. Result<> holds no value.
template <class T = void>
class [[nodiscard]] Result : public std::expected<T, Error> {
 public:
  using std::expected<T, Error>::expected;
  Result(const std::expected<T, Error>& other) : std::expected<T, Error>(other) {}
  Result(std::expected<T, Error>&& other) : std::expected<T, Error>(std::move(other)) {}
};

inline std::unexpected<Error> Failed(std::string message) {
  return std::unexpected(Error{ErrorKind::Failure, std::move(message), {}});
}
inline std::unexpected<Error> UsageError(std::string message) {
  return std::unexpected(Error{ErrorKind::Usage, std::move(message), {}});
}
// A usage error about one field of a request.
inline std::unexpected<Error> FieldError(std::string field, std::string message) {
  return std::unexpected(Error{ErrorKind::Usage, std::move(message), std::move(field)});
}
inline std::unexpected<Error> InterruptedError(std::string message = "interrupted") {
  return std::unexpected(Error{ErrorKind::Interrupted, std::move(message), {}});
}

// The error of a failed result, passed on by a function that returns another kind of result:
//   if (!rows) return PassOn(rows);
template <class T>
std::unexpected<Error> PassOn(const Result<T>& failed) {
  return std::unexpected(failed.error());
}

// What `next` makes of the result's value (`next()` for a Result<>), or the result's error passed
// on without calling it: a chain of steps that stops at the first that fails.
//   return Then(file.Write(text), [&] { return file.Commit(); });
template <class T, class Next>
auto Then(Result<T>&& result, Next&& next) {
  if constexpr (std::is_void_v<T>) {
    using Out = std::invoke_result_t<Next>;
    if (!result) return Out(PassOn(result));
    return std::invoke(std::forward<Next>(next));
  } else {
    using Out = std::invoke_result_t<Next, T&&>;
    if (!result) return Out(PassOn(result));
    return std::invoke(std::forward<Next>(next), *std::move(result));
  }
}

}  // namespace quillane
