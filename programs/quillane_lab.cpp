/*
 * Starts the lab window program. The command line is read first, with a callback that loads a
 * given experiment file, so a file that cannot be read ends the run before the application object
 * exists.
 */
#include <QApplication>
#include <optional>

#include "cli/display_check.h"
#include "cli/exit_status.h"
#include "cli/window_start.h"
#include "lab/lab_experiment.h"
#include "lab/lab_window.h"
#include "vcl/application.h"

int main(int argc, char** argv) {
  quillane::WindowOptions options;
  // A file that cannot be opened is refused before the display is looked for.
  std::optional<quillane::CommandLine> experiment;
  const auto readExperiment = [&](const quillane::WindowOptions& given) -> quillane::Result<> {
    if (!given.experimentFile) return {};
    auto read = quillane::ReadLabExperiment(*given.experimentFile);
    if (!read) return quillane::PassOn(read);
    experiment = std::move(*read);
    return {};
  };
  if (const auto done =
          quillane::StartWindowProgram(quillane::Program::Lab, argc, argv, options, readExperiment))
    return *done;
  quillane::DropRuntimeDirectoryNote();
  // Lives across the construction of the application and is dropped once a screen is known.
  std::optional<quillane::PlatformFailureGuard> platformGuard(std::in_place);
  vcl::TApplication application(argc, argv);
  if (!platformGuard->HasScreen()) return quillane::ExitFailure;
  platformGuard.reset();
  application.Initialize();
  quillane::LabWindow window;
  window.RememberSettings();
  // The result is dropped, so the window opens even when the experiment cannot be shown.
  if (experiment) (void)window.ShowExperiment(*experiment);
  window.show();
  return QApplication::exec();
}
