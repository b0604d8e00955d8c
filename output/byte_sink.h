#pragma once

#include <cstdio>
#include <string_view>

namespace quillane {

// Somewhere the output of a batch goes: a file, stdout. Write returns false once writing failed.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
};

// Writes through a C stream; fails once the stream reports an error.
class StreamSink final : public ByteSink {
 public:
  explicit StreamSink(std::FILE* stream) : stream_(stream) {}
  bool Write(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stream_);
    return std::ferror(stream_) == 0;
  }

 private:
  std::FILE* stream_;
};

}  // namespace quillane
