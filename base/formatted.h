#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace quillane {

// Appends printf-style text (a line of a table, at most 511 characters) to `text`.
[[gnu::format(printf, 2, 3)]] inline void AppendFormatted(std::string& text, const char* format,
                                                          ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  text += line;
}

}  // namespace quillane
