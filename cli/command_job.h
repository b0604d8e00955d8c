#pragma once

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "quillane/job.h"

namespace quillane {

// How a command runs its job: the summary on standard output, the outputs named by their
// options, the provenance of this program and its command line, the experiment file an input.
JobSetup CommandSetup(const CommandLine& options);

// The exit status of what a job's step gave.
int ExitOf(const Result<>& result);

}  // namespace quillane
