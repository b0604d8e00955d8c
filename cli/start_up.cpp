/*
 * Gives programs their first step and their early answers, the latter as exit statuses.
 */
#include "cli/start_up.h"

#include <cstdio>

#include "cli/exit_status.h"
#include "quillane/output.h"

namespace quillane {

bool StartProgram(std::string_view name) {
  // The name comes first, so that it is already set if the error below is printed.
  SetProgramName(name);
  if (PrepareOutput()) return true;
  PrintError("cannot open /dev/null");
  return false;
}

int PrintText(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? ExitOk : ExitFailure;
}

int ExitUsageError(std::string_view error) {
  PrintError(std::string(error) + " (see --help)");
  return ExitUsage;
}

}  // namespace quillane
