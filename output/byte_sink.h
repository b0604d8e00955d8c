#pragma once

#include <string_view>

namespace quillane {

// Somewhere the output of a batch goes: a file, stdout. Write returns false once writing failed.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
};

}  // namespace quillane
