#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quillane/data_package_files.h"
#include "quillane/output.h"

namespace quillane {

// Prints the usage error that two of the outputs (those given) lead to one file and returns
// ExitUsage; ExitOk when each has a file of its own. `logs`: the logs go to standard output too;
// `packages` are the data packages written beside the CSVs. An output that leads to one of the
// `inputs` is refused the same way.
int RefuseSharedOutputs(
    std::initializer_list<std::pair<const char*, const std::optional<std::string>&>> outputs,
    bool logs = false, const std::vector<DataPackageFile>& packages = {},
    const std::vector<NamedInput>& inputs = {});

}  // namespace quillane
