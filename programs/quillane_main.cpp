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
#include "cli/version.h"
#include "cli/window_options.h"
#include "lecture/lecture_window.h"
#include "output/output_file.h"
#include "output/output_setup.h"
#include "ui/main_form.h"
#include "vcl/application.h"

namespace {

using quillane::ui::Form1;

// Time for the window to be shown and painted before a step of the screenshot.
constexpr int kSettleMs = 500;

// --help and --version: the text on stdout, and success only if it got there.
int PrintText(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// --screenshot FILE starts the window, runs one experiment, saves what the window shows to FILE
// and closes the window.
bool screenshotFailed = false;

// The picture is encoded in memory and written through the file, which appears only when whole.
bool SavePng(const QPixmap& shot, quillane::OutputFile& file) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !shot.save(&buffer, "PNG")) return false;
  return file.Write(std::string_view(png.constData(), static_cast<std::size_t>(png.size()))) &&
         file.Commit();
}

void ScheduleScreenshot(quillane::OutputFile& file) {
  QTimer::singleShot(kSettleMs, [&file] {
    Form1->BitBtn1->Click();
    QTimer::singleShot(kSettleMs, [&file] {
      QWidget* window = Form1->Handle();
      const QPixmap shot = window->screen()->grabWindow(window->winId());
      if (!SavePng(shot, file)) {
        std::fprintf(stderr, "quillane: %s\n",
                     file.Ok() ? "cannot encode the screenshot" : file.Error().c_str());
        screenshotFailed = true;
      }
      Form1->Close();
    });
  });
}

// The lecture view: a run of its own, shown maximised; for --screenshot, over the whole screen
// at the run's results.
int RunLecture(std::optional<quillane::OutputFile>& screenshot) {
  quillane::lecture::LectureWindow window;
  if (!screenshot) {
    window.showMaximized();
    return QApplication::exec();
  }
  while (window.NextButton()->isEnabled()) window.NextStep();
  // The whole screen, set by hand: without a window manager full screen is not honoured.
  window.setGeometry(window.screen()->geometry());
  window.show();
  QTimer::singleShot(kSettleMs, [&] {
    if (!SavePng(window.grab(), *screenshot)) {
      std::fprintf(stderr, "quillane: %s\n",
                   screenshot->Ok() ? "cannot encode the screenshot" : screenshot->Error().c_str());
      screenshotFailed = true;
    }
    window.close();
  });
  QApplication::exec();
  return screenshotFailed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!quillane::PrepareOutput()) {
    std::fputs("quillane: cannot open /dev/null\n", stderr);
    return 1;
  }
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed = quillane::ParseWindowOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quillane: %s (see --help)\n", parsed.error.c_str());
    return 2;
  }
  const quillane::WindowOptions& options = parsed.options;
  if (options.help) return PrintText(quillane::WindowUsage());
  if (options.version) return PrintText(quillane::VersionLine("quillane"));
  const std::string noDisplay = quillane::WhyNoDisplay(quillane::DisplayFromEnvironment(options));
  if (!noDisplay.empty()) {
    std::fputs(quillane::NoDisplayMessage(noDisplay).c_str(), stderr);
    return 1;
  }
  // Opened before the window, so that a file that cannot be written is reported at once.
  std::optional<quillane::OutputFile> screenshot;
  if (options.screenshot) {
    screenshot.emplace(*options.screenshot);
    if (!screenshot->Ok()) {
      std::fprintf(stderr, "quillane: %s\n", screenshot->Error().c_str());
      return 1;
    }
  }
  std::optional<quillane::PlatformFailureGuard> platformGuard(std::in_place);
  vcl::TApplication Application(argc, argv);
  platformGuard.reset();
  Application.Initialize();
  if (options.lecture) return RunLecture(screenshot);
  Application.CreateForm(Form1);
  if (screenshot) ScheduleScreenshot(*screenshot);
  Application.Run();
  return screenshotFailed ? 1 : 0;
}
