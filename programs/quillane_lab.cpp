#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/display_check.h"
#include "cli/exit_status.h"
#include "cli/start_up.h"
#include "cli/version.h"
#include "cli/window_options.h"
#include "lab/lab_window.h"
#include "vcl/application.h"

int main(int argc, char** argv) {
  if (!quillane::StartProgram("quillane-lab")) return quillane::ExitFailure;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed = quillane::ParseWindowOptions(quillane::Program::Lab, args);
  if (!parsed) return quillane::ExitUsageError(parsed.error().message);
  const quillane::WindowOptions& options = *parsed;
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
