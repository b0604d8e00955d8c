#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace quillane {

// The command line of the window program (Program::Window) or of the lab (Program::Lab).
using WindowOptions = CommandLine;

Result<WindowOptions> ParseWindowOptions(Program program,
                                         const std::vector<std::string_view>& args);

// The texts of --help.
std::string WindowUsage();
std::string LabUsage();

}  // namespace quillane
