#pragma once

#include <string>
#include <string_view>

#include "run/results_log.h"

namespace quillane {

// Appends each line, ended by a newline, to a string the caller owns.
class TextLog final : public ResultsLog {
 public:
  explicit TextLog(std::string& text) : text_(text) {}
  void Add(std::string_view line) override {
    text_.append(line);
    text_.push_back('\n');
  }

 private:
  std::string& text_;
};

}  // namespace quillane
