#pragma once

#include <string>

namespace quillane {

// The text of quillane-lab --help.
std::string LabUsage();

}  // namespace quillane
