#pragma once

#include <span>
#include <string>

#include "base/result.h"

namespace quillane {

// One output of a command: the option that names it and the name given. An option that takes
// no name (--logs, on standard output) is shown without it.
struct NamedOutput {
  std::string option;
  std::string target;
  bool named = true;
};

// A file a command reads: what names it ("--experiment", "the fit's data") and its name.
struct NamedInput {
  std::string what;
  std::string path;
};

// Refuses (a usage error, naming both) two outputs that lead to one file, which would hold only
// the last writer's data: the same file by any name (./name, a symbolic or a hard link: the same
// device and inode), the same new name once its folder is resolved, or the same descriptor
// ("-", /dev/stdout and /dev/fd/1 are all standard output). A character device such as /dev/null
// may take any number of outputs: it is written through, never replaced. An output that leads to
// one of the inputs (the same file by device and inode, or the same name) is refused too: the
// input would be replaced by what was made from it.
Result<> CheckDistinctOutputs(std::span<const NamedOutput> outputs,
                              std::span<const NamedInput> inputs = {});

}  // namespace quillane
