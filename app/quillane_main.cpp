#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/display_check.h"
#include "app/version.h"
#include "app/window_options.h"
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

void ScheduleScreenshot(const QString& path) {
  QTimer::singleShot(kSettleMs, [path] {
    Form1->BitBtn1->Click();
    QTimer::singleShot(kSettleMs, [path] {
      QWidget* window = Form1->Handle();
      const QPixmap shot = window->screen()->grabWindow(window->winId());
      if (!shot.save(path)) {
        std::fprintf(stderr, "quillane: cannot write %s\n", qPrintable(path));
        screenshotFailed = true;
      }
      Form1->Close();
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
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
  std::optional<quillane::PlatformFailureGuard> platformGuard(std::in_place);
  vcl::TApplication Application(argc, argv);
  platformGuard.reset();
  Application.Initialize();
  Application.CreateForm(Form1);
  if (options.screenshot) ScheduleScreenshot(QString::fromLocal8Bit(options.screenshot->c_str()));
  Application.Run();
  return screenshotFailed ? 1 : 0;
}
