#pragma once

#include <string>

#include "base/result.h"

namespace quillane::testing {

// The message of a failed result, or "" when it succeeded: tests compare it as a line of text.
template <class T>
std::string ErrorOf(const Result<T>& result) {
  return result ? std::string() : result.error().message;
}

}  // namespace quillane::testing
