#pragma once

#include <optional>

#include "cli/window_options.h"

namespace quillane {

// What a window program does before it opens its window: names itself, reads its command line,
// answers --help and --version, and checks that there is a display. The exit status when the
// program is done already; nothing, with `options` read, when its window may open.
std::optional<int> StartWindowProgram(Program program, int argc, char** argv,
                                      WindowOptions& options);

}  // namespace quillane
