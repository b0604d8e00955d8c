#include "cli/version.h"

namespace quillane {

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
