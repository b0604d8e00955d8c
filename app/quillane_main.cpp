#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "output/output_file.h"
#include "output/output_setup.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (!quillane::PrepareOutput()) {
    std::fputs("quillane: cannot open /dev/null\n", stderr);
    return 1;
  }
  // Opened before the window, so that a file that cannot be written is reported at once.
  std::optional<quillane::OutputFile> screenshot;
  if (const char* path = ScreenshotPath(argc, argv)) {
    screenshot.emplace(path);
    if (!screenshot->Ok()) {
      std::fprintf(stderr, "quillane: %s\n", screenshot->Error().c_str());
      return 1;
    }
  }
  vcl::TApplication Application(argc, argv);
  Application.Initialize();
  Application.CreateForm(Form1);
  if (screenshot) ScheduleScreenshot(*screenshot);
  Application.Run();
  return screenshotFailed ? 1 : 0;
}
