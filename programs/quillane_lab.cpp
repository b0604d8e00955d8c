#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/display_check.h"
#include "cli/exit_status.h"
#include "cli/lab_usage.h"
#include "cli/start_up.h"
#include "cli/version.h"
#include "cli/window_options.h"
#include "lab/lab_window.h"
#include "vcl/application.h"

int main(int argc, char** argv) {
  if (!quillane::StartProgram("quillane-lab")) return quillane::ExitFailure;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = quillane::ParseWindowOptions(args);
  // The lab takes the window's display options, but not its screenshot nor the lecture view
  // (its "Watch a run" box opens one).
  if (parsed.error.empty() && parsed.options.screenshot)
    parsed.error = "unknown option '--screenshot'";
  if (parsed.error.empty() && parsed.options.lecture) parsed.error = "unknown option '--lecture'";
  if (!parsed.error.empty()) return quillane::ExitUsageError(parsed.error);
  const quillane::WindowOptions& options = parsed.options;
  if (options.help) return quillane::PrintText(quillane::LabUsage());
  if (options.version) return quillane::PrintText(quillane::VersionLine(quillane::ProgramName()));
  if (!quillane::DisplayReady(options)) return quillane::ExitFailure;
  std::optional<quillane::PlatformFailureGuard> platformGuard(std::in_place);
  vcl::TApplication application(argc, argv);
  platformGuard.reset();
  application.Initialize();
  quillane::LabWindow window;
  window.show();
  return QApplication::exec();
}
