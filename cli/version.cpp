/*
 * Builds the version texts in layers: the engine's version, the program's name before it, then a
 * closing newline.
 */
#include "cli/version.h"

#include "base/engine_version.h"

namespace quillane {

std::string_view VersionText() {
  return EngineVersion();
}

std::string ProgramVersion(std::string_view program) {
  std::string text(program);
  text += ' ';
  text += VersionText();
  return text;
}

std::string VersionLine(std::string_view program) {
  return ProgramVersion(program) + '\n';
}

}  // namespace quillane
