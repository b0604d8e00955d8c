# Writes the C++ source of EngineVersion() into OUTPUT: the project's VERSION, followed by the
# checkout's `git describe` in parentheses when SOURCE_DIR is a git checkout and git is present.
# The file is rewritten only when its text changes, so an unchanged version rebuilds nothing.
# Usage: cmake -DVERSION=1.0.0 -DSOURCE_DIR=... -DOUTPUT=... -P version_text.cmake
set(text "${VERSION}")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(
    COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty
    OUTPUT_VARIABLE described
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE status)
  if(status EQUAL 0 AND described)
    set(text "${VERSION} (${described})")
  endif()
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
// Written by cmake/version_text.cmake at build time.
#include "base/engine_version.h"

namespace quillane {

std::string_view EngineVersion() {
  return "@text@";
}

}  // namespace quillane
]] @ONLY)
