#include <QApplication>
#include <optional>

#include "cli/display_check.h"
#include "cli/exit_status.h"
#include "cli/window_start.h"
#include "lab/lab_window.h"
#include "vcl/application.h"

int main(int argc, char** argv) {
  quillane::WindowOptions options;
  if (const auto done = quillane::StartWindowProgram(quillane::Program::Lab, argc, argv, options))
    return *done;
  quillane::DropRuntimeDirectoryNote();
  std::optional<quillane::PlatformFailureGuard> platformGuard(std::in_place);
  vcl::TApplication application(argc, argv);
  if (!platformGuard->HasScreen()) return quillane::ExitFailure;
  platformGuard.reset();
  application.Initialize();
  quillane::LabWindow window;
  window.RememberSettings();
  window.show();
  return QApplication::exec();
}
