/*
 * Runs the built window programs as child processes through the shell and judges them by exit
 * status, stdout, stderr and the pictures they write. Every run goes through one helper, which
 * puts environment changes before the command, so a test can take the display away without
 * touching its own process. The expected statuses are 0 for success, 1 where no window can be
 * shown and 2 for a usage error. The last test starts no program: it calls the display check
 * directly with settings from a table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <string>

#include "cli/display_check.h"
#include "cli/version.h"
#include "program_run.h"

namespace quillane {
namespace {

namespace fs = std::filesystem;
using Result = testing::ProgramResult;

// Runs `env ENVIRONMENT quillane ARGS` (or another window program) in the shell, stdout and
// stderr kept apart.
Result RunWindowProgram(const std::string& environment, const std::string& args,
                        const std::string& program = QUILLANE_PATH) {
  // An empty environment leaves plain `env`, which passes on the variables of the test process.
  // The process id in the .err path keeps test processes running at the same time apart; runs
  // within one process reuse the path, so they have to follow one another.
  return testing::RunProgram(
      "env " + environment + " " + program + " " + args + " </dev/null",
      fs::temp_directory_path() / ("quillane_window_cli_" + std::to_string(getpid()) + ".err"));
}

// Counts newline characters, so a message without a closing newline counts as 0 and fails the
// checks for one line.
long Lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// Options for `env`, which takes them before any NAME=VALUE, so further -u options may be
// appended. QT_QPA_PLATFORM goes too, because an inherited value such as offscreen would let the
// window open without a display.
constexpr char kNoDisplay[] = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";

// Both options have to be answered before a display is looked for, since a plain run in this
// environment ends with status 1.
TEST(WindowProgram, HelpAndVersionPrintTheirTextWithoutADisplay) {
  const Result help = RunWindowProgram(kNoDisplay, "--help");
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at position 0, so this tests how the text
  // begins.
  EXPECT_EQ(help.out.rfind("Usage: quillane ", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const Result version = RunWindowProgram(kNoDisplay, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, VersionLine("quillane"));
}

TEST(WindowProgram, UsageErrorsExitTwoWithOneLineOnStderr) {
  struct Case {
    const char* args;
    const char* named;  // what the line names
  };
  // "--help --bogus" shows that a bad option wins over a request for help. "--seed 5" is an error
  // without --lecture, and with --screenshot added the line still has to name the missing
  // --lecture.
  const Case cases[] = {{"--bogus", "--bogus"},
                        {"--seed 5", "--seed"},
                        {"extra", "extra"},
                        {"--screenshot", "--screenshot"},
                        {"-platform", "-platform"},
                        {"--help --bogus", "--bogus"},
                        {"--lecture --seed", "--seed"},
                        {"--lecture --seed -1", "--seed"},
                        {"--seed 5 --screenshot x.png", "--lecture"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The environment is left as inherited, so on a machine without a display these cases also
    // require status 2 to win over status 1.
    const Result r = RunWindowProgram("", c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

// Whether the display is missing or cannot be reached, the program says so in one line that
// names the ways to run without one, instead of aborting.
TEST(WindowProgram, WithoutADisplayExitsOneWithOneLineNamingTheAlternatives) {
  // In turn: nothing set, DISPLAY set but empty, xcb asked for with only a Wayland display named,
  // and an X display number at which no server is expected to answer.
  const char* environments[] = {kNoDisplay, "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=",
                                "-u DISPLAY WAYLAND_DISPLAY=wayland-9 QT_QPA_PLATFORM=xcb",
                                "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987"};
  for (const char* environment : environments) {
    SCOPED_TRACE(environment);
    const Result r = RunWindowProgram(environment, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("quillane-sim"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
  }
}

// The lab takes the window's display options, and names itself and its own way to a display.
TEST(LabProgram, NamesItselfWithoutADisplayAndTakesNoScreenshot) {
  struct Case {
    const char* environment;
    const char* args;
    int status;
    const char* err;
  };
  // The status 2 rows also run without a display, so the options must be judged first. The text
  // for display :987 stops before the reason, leaving its wording open.
  const Case cases[] = {
      {kNoDisplay, "", 1, "quillane-lab: cannot show the window: no display is set"},
      {"-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987", "", 1,
       "quillane-lab: cannot show the window"},
      {kNoDisplay, "--screenshot x.png", 2, "quillane-lab: unknown option '--screenshot'"},
      {kNoDisplay, "--lecture", 2, "quillane-lab: unknown option '--lecture'"},
      {kNoDisplay, "--bogus", 2, "quillane-lab: unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunWindowProgram(c.environment, c.args, QUILLANE_LAB_PATH);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    // The newline in the searched text makes the suggested command the end of the line.
    if (c.status == 1) {
      EXPECT_NE(r.err.find("xvfb-run quillane-lab\n"), std::string::npos) << r.err;
    }
  }
  const Result version = RunWindowProgram(kNoDisplay, "--version", QUILLANE_LAB_PATH);
  EXPECT_EQ(version.out, VersionLine("quillane-lab"));
}

TEST(WindowProgram, HelpNamesTheLectureView) {
  const Result help = RunWindowProgram(kNoDisplay, "--help");
  EXPECT_NE(help.out.find("Usage: quillane [--lecture [--seed N]]"), std::string::npos) << help.out;
  // The leading newline and two spaces find the option's own entry in the list; the usage line
  // above already contains "--seed N".
  EXPECT_NE(help.out.find("\n  --seed N "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\n  --lecture "), std::string::npos) << help.out;
}

// The lecture view's screenshot covers at least the whole screen, the offscreen platform's
// 800 x 600.
TEST(WindowProgram, WritesAScreenshotOfTheLectureView) {
  const fs::path picture = fs::temp_directory_path() /
                           ("quillane_window_cli_lecture_" + std::to_string(getpid()) + ".png");
  // A picture left by an earlier process with the same id would otherwise pass for this run's.
  fs::remove(picture);
  const Result r = RunWindowProgram(
      kNoDisplay, "-platform offscreen --lecture --seed 7 --screenshot " + picture.string());
  EXPECT_EQ(r.status, 0) << r.err;
  // The constructor reads the file at once, so it can be deleted before the checks, even if the
  // assertion then ends the test.
  const QImage image(QString::fromStdString(picture.string()));
  fs::remove(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 800);
  EXPECT_GE(image.height(), 600);
}

TEST(WindowProgram, WritesAScreenshotOnTheOffscreenPlatformWithoutADisplay) {
  const fs::path picture =
      fs::temp_directory_path() / ("quillane_window_cli_" + std::to_string(getpid()) + ".png");
  fs::remove(picture);
  const Result r =
      RunWindowProgram(kNoDisplay, "-platform offscreen --screenshot " + picture.string());
  EXPECT_EQ(r.status, 0) << r.err;
  const QImage image(QString::fromStdString(picture.string()));
  fs::remove(picture);
  EXPECT_FALSE(image.isNull());
  // Both bounds exceed the 800 x 600 offscreen screen, so a picture cut to the screen would fail.
  EXPECT_GE(image.width(), 867);
  EXPECT_GE(image.height(), 650);
}

// A platform that opens without a screen (linuxfb without a frame buffer) ends as a missing
// display does, in one line with status 1, instead of Qt aborting at the first window.
TEST(WindowProgram, APlatformWithoutAScreenExitsOneWithOneLine) {
  // With a frame buffer linuxfb may find a screen, and the expected failure would not come.
  if (fs::exists("/dev/fb0")) GTEST_SKIP() << "this machine has a frame buffer";
  for (const char* program : {QUILLANE_PATH, QUILLANE_LAB_PATH}) {
    SCOPED_TRACE(program);
    const Result r = RunWindowProgram(kNoDisplay, "-platform linuxfb", program);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(": cannot show the window: the platform 'linuxfb' has no screen; "),
              std::string::npos)
        << r.err;
  }
}

// Outside a desktop session XDG_RUNTIME_DIR is not set; Qt's note about it is not the user's
// business.
TEST(WindowProgram, SaysNothingAboutAMissingRuntimeFolder) {
  const fs::path picture =
      fs::temp_directory_path() / ("quillane_window_cli_xdg_" + std::to_string(getpid()) + ".png");
  const Result r = RunWindowProgram(std::string(kNoDisplay) + " -u XDG_RUNTIME_DIR",
                                    "-platform offscreen --screenshot " + picture.string());
  fs::remove(picture);
  EXPECT_EQ(r.status, 0) << r.err;
  // Only the variable's name is looked for, so other output on stderr does not fail the test.
  EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
}

// The setting lists platform, DISPLAY and WAYLAND_DISPLAY in that order; hasDisplay is also true
// for offscreen, which needs neither display.
struct DisplayCase {
  DisplaySetting setting;
  bool hasDisplay;
};

TEST(WhyNoDisplay, IsEmptyOnlyWhereTheWindowMayShow) {
  // With no platform named, either display will do. Plain xcb needs DISPLAY, and a Wayland display
  // does not replace it. Text after a colon, as in "xcb:nograb", does not change that. A semicolon
  // separates alternatives: "xcb;offscreen" passes through its second entry, while the empty one
  // in "xcb;" adds nothing.
  const DisplayCase cases[] = {
      {{"", "", ""}, false},         {{"", ":0", ""}, true},
      {{"", "", "wayland-0"}, true}, {{"xcb", "", "wayland-0"}, false},
      {{"xcb", ":1", ""}, true},     {{"xcb:nograb", "", ""}, false},
      {{"wayland", "", ""}, true},  // Qt finds a Wayland display by itself
      {{"offscreen", "", ""}, true}, {{"xcb;offscreen", "", ""}, true},
      {{"xcb;", "", ""}, false},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE("platform '" + c.setting.platform + "' DISPLAY '" + c.setting.x11Display +
                 "' WAYLAND_DISPLAY '" + c.setting.waylandDisplay + "'");
    EXPECT_EQ(WhyNoDisplay(c.setting).empty(), c.hasDisplay);
  }
}

}  // namespace
}  // namespace quillane
