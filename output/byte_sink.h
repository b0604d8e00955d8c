#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quillane {

// Somewhere the output of a batch goes: a file, stdout. Write fails, naming the file, once writing
// failed.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual Result<> Write(std::string_view bytes) = 0;
};

// Gathers what is written, in memory: the texts a caller wants as strings rather than files.
class TextSink final : public ByteSink {
 public:
  Result<> Write(std::string_view bytes) override {
    text.append(bytes);
    return {};
  }
  std::string text;
};

}  // namespace quillane
