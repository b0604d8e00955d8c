#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace quillane {

// The most of a user's input (an option's value, a field of a file) that an error line repeats.
inline constexpr std::size_t ShownTextLimit = 200;
// A file name is repeated whole up to the longest path the system takes.
inline constexpr std::size_t ShownPathLimit = 4096;

// Input as an error line repeats it: control characters such as a newline are written as escapes
// (\n, \t, \x1b), so that the message stays one line, and past `limit` bytes the rest is left
// out and "..." says so.
inline std::string ShownText(std::string_view text, std::size_t limit = ShownTextLimit) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool continuesCharacter = (byte & 0xC0) == 0x80;  // never cut a UTF-8 character
    if (shown.size() >= limit && !continuesCharacter) return shown + "...";
    if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

// A file name as an error line repeats it.
inline std::string ShownPath(std::string_view path) {
  return ShownText(path, ShownPathLimit);
}

}  // namespace quillane
