#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

// The command line of the window program. -platform and -display are Qt's own options: they
// are checked here and left on the command line for Qt.
struct WindowOptions {
  bool help = false;
  bool version = false;
  // Opens the lecture view of one run instead of the window.
  bool lecture = false;
  // Runs one experiment, writes a picture of the window to this file and quits.
  std::optional<std::string> screenshot;
  std::optional<std::string> platform;
  std::optional<std::string> display;
};

// The options, or the one-line reason why the command line is not understood.
struct ParsedWindowOptions {
  WindowOptions options;
  std::string error;
};

ParsedWindowOptions ParseWindowOptions(const std::vector<std::string_view>& args);

// The text of --help.
std::string WindowUsage();

}  // namespace quillane
