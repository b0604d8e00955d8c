#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillane {

// An append-only sink of log lines: one call per complete line.
class ResultsLog {
 public:
  virtual ~ResultsLog() = default;
  virtual void Add(std::string_view line) = 0;
};

// Keeps the lines in memory.
class LinesLog final : public ResultsLog {
 public:
  void Add(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Drops every line.
class NullLog final : public ResultsLog {
 public:
  void Add(std::string_view) override {}
};

}  // namespace quillane
