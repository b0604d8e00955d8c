#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "cli/sim_options.h"
#include "cli/version.h"

namespace quillane {
namespace {

struct Result {
  int status;
  std::string out;
};

// Runs the headless program with the given arguments; stderr goes to /dev/null.
Result RunSim(const std::string& args) {
  const std::string command = std::string(QUILLANE_SIM_PATH) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  Result r{-1, {}};
  char buffer[256];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(QuillaneSim, SameSeedGivesTheSameTenLines) {
  const Result a = RunSim("--seed 18446744073709551615");
  const Result b = RunSim("--seed 18446744073709551615");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 10);
  EXPECT_EQ(a.out.rfind("Experiment Starts\n", 0), 0u);
}

TEST(QuillaneSim, UsageErrorsExitTwoWithNothingOnStdout) {
  for (const char* args : {"--seed", "--seed -1", "--seed 18446744073709551616", "--seed 12x",
                           "--seed ''", "--bogus", "extra"}) {
    const Result r = RunSim(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

TEST(QuillaneSim, VersionPrintsTheNameAndVersion) {
  const Result r = RunSim("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, VersionLine("quillane-sim"));
  EXPECT_EQ(RunSim("--version > /dev/full").status, 1);
}

TEST(ParseSimOptions, ReadsSeedAndHelp) {
  const auto parsed = ParseSimOptions({"--seed", "0", "--help"});
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(parsed->seed, 0u);
  EXPECT_TRUE(parsed->help);
  EXPECT_FALSE(ParseSimOptions({"--seed", "+5"}));
}

}  // namespace
}  // namespace quillane
