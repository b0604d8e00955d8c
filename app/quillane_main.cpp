#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "ui/main_form.h"
#include "vcl/application.h"

namespace {

using quillane::ui::Form1;

// Time for the window to be shown and painted before a step of the screenshot.
constexpr int kSettleMs = 500;

// For the README's picture (not a user option): --screenshot FILE starts the window, runs one
// experiment, saves what the window shows to FILE and closes the window.
const char* ScreenshotPath(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0) return argv[i + 1];
  return nullptr;
}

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
  vcl::TApplication Application(argc, argv);
  Application.Initialize();
  Application.CreateForm(Form1);
  if (const char* path = ScreenshotPath(argc, argv))
    ScheduleScreenshot(QString::fromLocal8Bit(path));
  Application.Run();
  return screenshotFailed ? 1 : 0;
}
