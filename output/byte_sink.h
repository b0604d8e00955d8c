#pragma once

#include <string>
#include <string_view>

namespace quillane {

// Somewhere the output of a batch goes: a file, stdout. Write returns false once writing failed.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
};

// Gathers what is written, in memory: the texts a caller wants as strings rather than files.
class TextSink final : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

}  // namespace quillane
