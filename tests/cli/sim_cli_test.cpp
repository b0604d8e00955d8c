#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/sim_options.h"
#include "cli/version.h"

namespace quillane {
namespace {

struct Result {
  int status;
  std::string out;
};

// Runs the headless program with the given arguments (in the environment, when given, of
// `env ENVIRONMENT`); stderr goes to /dev/null.
Result RunSim(const std::string& args, const std::string& environment = "") {
  const std::string command = (environment.empty() ? "" : "env " + environment + " ") +
                              std::string(QUILLANE_SIM_PATH) + " " + args + " 2>/dev/null";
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

// Each account's run of a seed is its own ten lines, the same every time; a parameter the account
// lacks, or an account that does not exist, is a usage error.
TEST(QuillaneSim, EachAccountRunsASeedToItsTenLines) {
  const Result exemplar = RunSim("--seed 42");
  for (const char* account : {"distinctive", "associative", "regression"}) {
    const Result a = RunSim(std::string("--seed 42 --account ") + account);
    EXPECT_EQ(a.status, 0) << account;
    EXPECT_EQ(a.out, RunSim(std::string("--account ") + account + " --seed 42").out) << account;
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 10) << account;
    EXPECT_EQ(a.out == exemplar.out, std::string(account) == "distinctive") << account;
  }
  EXPECT_NE(RunSim("--seed 42 --account distinctive --set distinctiveness=1").out, exemplar.out);
  for (const char* args :
       {"--seed 1 --account regression --set loss=0.2", "--seed 1 --set registration=0.2",
        "--seed 1 --account Regression", "--seed 1 --account"}) {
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

// A decimal separator of more than one byte is written whole: Pashto's is U+066B, two bytes in
// UTF-8. The locale is made for the test from the system's locale sources where it is not
// installed; without those the test is skipped.
TEST(QuillaneSim, WritesTheLocalesWholeDecimalSeparator) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("quillane_locale_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string made = (folder / "ps_AF.UTF-8").string();
  const bool haveLocale =
      std::system(("localedef -i ps_AF -f UTF-8 " + made + " >/dev/null 2>&1").c_str()) == 0;
  const Result pashto = RunSim("--seed 41", "LOCPATH=" + folder.string() + " LC_ALL=ps_AF.UTF-8");
  fs::remove_all(folder);
  if (!haveLocale) GTEST_SKIP() << "no locale sources for ps_AF here";
  EXPECT_EQ(pashto.status, 0);
  EXPECT_NE(pashto.out.find("Overall Evaluation\n  0\u066B6668\n  -0\u066B6668\n"),
            std::string::npos)
      << pashto.out;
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
