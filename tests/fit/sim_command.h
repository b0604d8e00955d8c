#pragma once

#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "scratch.h"

namespace quillane::testing {

// Runs quillane-sim with the given arguments, its stderr kept in a scratch folder of the test's.
class SimCommand : public ::testing::Test {
 protected:
  ProgramResult Sim(const std::string& args) const {
    return RunProgram(std::string(QUILLANE_SIM_PATH) + " " + args, scratch.Dir() / "stderr.txt");
  }
  std::string Path(const std::string& name) const { return scratch.Path(name); }

  Scratch scratch;
};

}  // namespace quillane::testing
