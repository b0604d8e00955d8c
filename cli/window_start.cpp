/*
 * Takes a window program from its raw arguments to the point where its window may open, leaving
 * with an exit status at the first step that settles the matter.
 */
#include "cli/window_start.h"

#include <string_view>
#include <vector>

#include "cli/display_check.h"
#include "cli/exit_status.h"
#include "cli/start_up.h"
#include "cli/version.h"

namespace quillane {

std::optional<int> StartWindowProgram(Program program, int argc, char** argv,
                                      WindowOptions& options,
                                      const std::function<Result<>(const WindowOptions&)>& read) {
  if (!StartProgram(program == Program::Lab ? "quillane-lab" : "quillane")) return ExitFailure;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Result<WindowOptions> parsed = ParseWindowOptions(program, args);
  if (!parsed) return ExitUsageError(parsed.error().message);
  options = std::move(*parsed);
  // Answered before any file is read or a display looked for, so that help and version need
  // neither.
  if (options.help) return PrintText(program == Program::Lab ? LabUsage() : WindowUsage());
  if (options.version) return PrintText(VersionLine(ProgramName()));
  // An empty `read` means there is nothing to load.
  if (read)
    if (const Result<> readable = read(options); !readable) return ExitWith(readable.error());
  if (!DisplayReady(options)) return ExitFailure;
  return std::nullopt;
}

}  // namespace quillane
