#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace quillane {

// Prints the usage error that two of the outputs (those given) lead to one file and returns
// ExitUsage; ExitOk when each has a file of its own. `logs`: the logs go to standard output too.
int RefuseSharedOutputs(
    std::initializer_list<std::pair<const char*, const std::optional<std::string>&>> outputs,
    bool logs = false);

}  // namespace quillane
