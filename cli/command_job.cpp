/*
 * Gathers what a job needs to know about the command that runs it, and turns the result of a step
 * into an exit status.
 */
#include "cli/command_job.h"

#include "cli/version.h"

namespace quillane {

JobSetup CommandSetup(const CommandLine& options) {
  JobSetup setup{.spelling = Spelling::Option,
                 .toStdout = true,
                 .program = ProgramVersion(ProgramName()),
                 .command = options.invocation,
                 .experiment = options.experiment,
                 .inputs = {},
                 .keepRuns = false};
  // The list of inputs stays empty unless the options name an experiment file.
  if (options.experimentFile)
    setup.inputs.push_back({"the experiment file", *options.experimentFile});
  return setup;
}

int ExitOf(const Result<>& result) {
  return result ? ExitOk : ExitWith(result.error());
}

}  // namespace quillane
