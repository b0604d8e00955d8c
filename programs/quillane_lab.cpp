#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/display_check.h"
#include "cli/lab_usage.h"
#include "cli/version.h"
#include "cli/window_options.h"
#include "lab/lab_window.h"
#include "output/output_setup.h"
#include "vcl/application.h"

namespace {

// --help and --version: the text on stdout, and success only if it got there.
int PrintText(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!quillane::PrepareOutput()) {
    std::fputs("quillane-lab: cannot open /dev/null\n", stderr);
    return 1;
  }
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = quillane::ParseWindowOptions(args);
  // The lab takes the window's display options, but not its screenshot nor the lecture view
  // (its "Watch a run" box opens one).
  if (parsed.error.empty() && parsed.options.screenshot)
    parsed.error = "unknown option '--screenshot'";
  if (parsed.error.empty() && parsed.options.lecture) parsed.error = "unknown option '--lecture'";
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quillane-lab: %s (see --help)\n", parsed.error.c_str());
    return 2;
  }
  const quillane::WindowOptions& options = parsed.options;
  if (options.help) return PrintText(quillane::LabUsage());
  if (options.version) return PrintText(quillane::VersionLine("quillane-lab"));
  const std::string noDisplay = quillane::WhyNoDisplay(quillane::DisplayFromEnvironment(options));
  if (!noDisplay.empty()) {
    std::fputs(quillane::NoDisplayMessage(noDisplay, "quillane-lab").c_str(), stderr);
    return 1;
  }
  std::optional<quillane::PlatformFailureGuard> platformGuard(std::in_place, "quillane-lab");
  vcl::TApplication application(argc, argv);
  platformGuard.reset();
  application.Initialize();
  quillane::LabWindow window;
  window.show();
  return QApplication::exec();
}
