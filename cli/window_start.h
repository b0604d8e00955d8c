#pragma once

#include <functional>
#include <optional>

#include "cli/window_options.h"

namespace quillane {

// What a window program does before it opens its window: names itself, reads its command line,
// answers --help and --version, and checks that there is a display. The exit status when the
// program is done already; nothing, with `options` read, when its window may open. `read`, when
// given, reads what the options name (a file to open) before the display is looked for; its
// error ends the program.
std::optional<int> StartWindowProgram(
    Program program, int argc, char** argv, WindowOptions& options,
    const std::function<Result<>(const WindowOptions&)>& read = {});

}  // namespace quillane
