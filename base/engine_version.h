#pragma once

#include <string_view>

namespace quillane {

// The engine's version: the project's version number, followed in parentheses by the
// description of the git checkout it was built from, if it was, e.g. "1.0.0 (ea5ba4a-dirty)".
// Written at build time (cmake/version_text.cmake), the same for every program and front end of
// one build.
std::string_view EngineVersion();

}  // namespace quillane
