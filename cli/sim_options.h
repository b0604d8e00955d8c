#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "quillane/batch.h"

namespace quillane {

// The command line of quillane-sim without "merge": one run, or a batch with --runs.
using SimOptions = CommandLine;

// The options checked one by one and together, with the batch's points filled in; the error is
// the one-line reason the command line is not understood.
Result<SimOptions> ParseSimOptions(const std::vector<std::string_view>& args);

// The experiment file's options with those of the command line on top (ExperimentBeneath): a
// batch's file for quillane-sim, a fit's ([fit]) for fit.
Result<CommandLine> WithExperiment(Program program, const std::vector<std::string_view>& args,
                                   const CommandLine& given);

// The text of --help.
std::string SimUsage();

}  // namespace quillane
