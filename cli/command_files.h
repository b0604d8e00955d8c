#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "quillane/output.h"

namespace quillane {

// The files a command writes, created before any work so that one that cannot be written is
// known at once, and put in place together (an OutputSet) only after its report reached standard
// output.
class CommandFiles {
 public:
  // Creates `target` when one is given; null when none is. Check Error() after the last Open.
  OutputFile* Open(const std::optional<std::string>& target);
  // Standard output, for the report or the logs.
  OutputFile* OpenStdout();
  // The error of the first file that could not be created, or "".
  std::string Error() const;
  // The error of the first file that failed, for a write that failed somewhere.
  std::string FailedWrite() const;
  // What is left once all work is done: `report` goes to standard output, and only when that
  // succeeded (and no signal came) does `lastStep` run (it returns "" or the reason it failed,
  // and writes without putting anything in place); then the files are put in place together, or
  // none of them, the last step that can fail. Returns the exit status.
  int Finish(const std::string& report, const std::function<std::string()>& lastStep = {});

 private:
  std::vector<std::unique_ptr<OutputFile>> files_;
  std::unique_ptr<OutputFile> stdout_;
};

}  // namespace quillane
