/*
 * Gathers the outputs the command line asked for, the logs and the data packages into one list,
 * has CheckDistinctOutputs compare them with each other and with the inputs, and turns a clash
 * into a printed message and a usage status.
 */
#include "cli/shared_outputs.h"

#include <cstdio>
#include <vector>

#include "cli/exit_status.h"
#include "quillane/output.h"

namespace quillane {

int RefuseSharedOutputs(
    std::initializer_list<std::pair<const char*, const std::optional<std::string>&>> outputs,
    bool logs, const std::vector<DataPackageFile>& packages,
    const std::vector<NamedInput>& inputs) {
  std::vector<NamedOutput> given;
  if (logs) given.push_back({"--logs", "-", false});
  for (const auto& [option, target] : outputs)
    if (target) given.push_back({option, *target});
  for (const DataPackageFile& package : packages)
    given.push_back({"the data package", package.path});
  const Result<> distinct = CheckDistinctOutputs(given, inputs);
  if (distinct) return ExitOk;
  PrintError(distinct.error().message);
  return ExitUsage;
}

}  // namespace quillane
