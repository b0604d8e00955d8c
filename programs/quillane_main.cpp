#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/display_check.h"
#include "cli/exit_status.h"
#include "cli/window_start.h"
#include "lecture/lecture_window.h"
#include "quillane/output.h"
#include "ui/main_form.h"
#include "vcl/application.h"

namespace {

using quillane::ui::Form1;

// Time for the window to be shown and painted before a step of the screenshot.
constexpr int kSettleMs = 500;

// --screenshot FILE starts the window, runs one experiment, saves what the window shows to FILE
// and closes the window.
bool screenshotFailed = false;

// The picture is encoded in memory and written through the file, which appears only when whole.
quillane::Result<> SavePng(const QPixmap& shot, quillane::OutputFile& file) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !shot.save(&buffer, "PNG"))
    return quillane::Failed("cannot encode the screenshot");
  return quillane::Then(
      file.Write(std::string_view(png.constData(), static_cast<std::size_t>(png.size()))),
      [&] { return file.Commit(); });
}

void ScheduleScreenshot(quillane::OutputFile& file) {
  QTimer::singleShot(kSettleMs, [&file] {
    Form1->BitBtn1->Click();
    QTimer::singleShot(kSettleMs, [&file] {
      QWidget* window = Form1->Handle();
      const QPixmap shot = window->screen()->grabWindow(window->winId());
      if (const auto saved = SavePng(shot, file); !saved) {
        quillane::PrintError(saved.error().message);
        screenshotFailed = true;
      }
      Form1->Close();
    });
  });
}

// The lecture view: the run of --seed, else one of its own, shown maximised; for --screenshot,
// over the whole screen at the run's results.
int RunLecture(const quillane::WindowOptions& options,
               std::optional<quillane::OutputFile>& screenshot) {
  using quillane::lecture::Phase;
  quillane::lecture::LectureWindow window(options.seed);
  if (!screenshot) {
    window.showMaximized();
    return QApplication::exec();
  }
  while (window.Current().phase != Phase::Results) window.NextStep();
  // The whole screen, set by hand: without a window manager full screen is not honoured.
  window.setGeometry(window.screen()->geometry());
  window.show();
  QTimer::singleShot(kSettleMs, [&] {
    if (const auto saved = SavePng(window.grab(), *screenshot); !saved) {
      quillane::PrintError(saved.error().message);
      screenshotFailed = true;
    }
    window.close();
  });
  QApplication::exec();
  return screenshotFailed ? quillane::ExitFailure : quillane::ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  quillane::WindowOptions options;
  if (const auto done =
          quillane::StartWindowProgram(quillane::Program::Window, argc, argv, options))
    return *done;
  // Opened before the window, so that a file that cannot be written is reported at once.
  std::optional<quillane::OutputFile> screenshot;
  if (options.screenshot) {
    screenshot.emplace(*options.screenshot);
    if (const auto opened = screenshot->Status(); !opened)
      return quillane::ExitFailed(opened.error().message);
  }
  quillane::DropRuntimeDirectoryNote();
  std::optional<quillane::PlatformFailureGuard> platformGuard(std::in_place);
  vcl::TApplication Application(argc, argv);
  if (!platformGuard->HasScreen()) return quillane::ExitFailure;
  platformGuard.reset();
  Application.Initialize();
  if (options.lecture) return RunLecture(options, screenshot);
  Application.CreateForm(Form1);
  if (screenshot) ScheduleScreenshot(*screenshot);
  Application.Run();
  return screenshotFailed ? quillane::ExitFailure : quillane::ExitOk;
}
