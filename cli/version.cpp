#include "cli/version.h"

namespace quillane {

std::string VersionLine(std::string_view program) {
  std::string line(program);
  line += ' ';
  line += VersionText();
  line += '\n';
  return line;
}

}  // namespace quillane
