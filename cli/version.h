#pragma once

#include <string>
#include <string_view>

namespace quillane {

// The programs' version: the engine's (base/engine_version.h), e.g. "1.0.0 (ea5ba4a-dirty)".
std::string_view VersionText();

// The program's name and the version, e.g. "quillane-sim 1.0.0 (ea5ba4a)".
std::string ProgramVersion(std::string_view program);

// What --version prints: the program's name and the version, on one line.
std::string VersionLine(std::string_view program);

}  // namespace quillane
