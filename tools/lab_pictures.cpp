// Takes the README's pictures of the lab, run by hand from the top folder on a 1280 x 720 screen:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/quillane-lab-pictures docs
// FOLDER/lab.png is the Batch page after a sweep of loss by b_desirable; FOLDER/lab-fit.png the
// Fit page after a fit of FOLDER/fit-example.csv with loss and exponent free.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QThread>
#include <cstdio>
#include <functional>
#include <string>

#include "lab/fit_page.h"
#include "lab/lab_form.h"
#include "lab/lab_window.h"
#include "output/output_file.h"
#include "vcl/application.h"

namespace {

constexpr int ScreenWidth = 1280, ScreenHeight = 720;
// The longest a batch or a fit may take before the picture is given up.
constexpr qint64 LongestWaitMs = 10 * 60 * 1000;

// Lets the window work until `done` holds (or the wait is too long), then paints it once more.
bool WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > LongestWaitMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  return true;
}

bool Save(QWidget& window, const std::string& path) {
  QByteArray png;
  QBuffer buffer(&png);
  quillane::OutputFile file(path);
  if (buffer.open(QIODevice::WriteOnly) && window.grab().save(&buffer, "PNG") && file.Ok() &&
      file.Write(std::string_view(png.constData(), static_cast<std::size_t>(png.size()))) &&
      file.Commit())
    return true;
  std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), file.Error().c_str());
  return false;
}

void SetSweep(quillane::LabForm& form, std::size_t row, const char* name, const char* from,
              const char* to, const char* step) {
  const quillane::LabForm::SweepRow& fields = form.SweepFields(row);
  fields.parameter->setCurrentText(QString::fromUtf8(name));
  fields.from->setText(QString::fromUtf8(from));
  fields.to->setText(QString::fromUtf8(to));
  fields.step->setText(QString::fromUtf8(step));
}

bool SweepPicture(quillane::LabWindow& lab, const std::string& folder) {
  quillane::LabForm& form = *lab.Form();
  form.RunsField()->setText(QStringLiteral("2000"));
  form.SeedField()->setText(QStringLiteral("42"));
  form.ThreadsField()->setText(QStringLiteral("2"));
  SetSweep(form, 0, "loss", "0", "0.5", "0.1");
  SetSweep(form, 1, "b_desirable", "2", "16", "2");
  lab.Run();
  return WaitUntil([&] { return !lab.Running(); }) && Save(lab, folder + "/lab.png");
}

bool FitPicture(quillane::LabWindow& lab, QTabWidget& pages, const std::string& folder) {
  pages.setCurrentWidget(lab.Fit());
  quillane::FitPage& fit = *lab.Fit();
  fit.DataFile()->setText(QString::fromStdString(folder + "/fit-example.csv"));
  fit.Row("loss").free->setChecked(true);
  fit.Row("exponent").free->setChecked(true);
  fit.Row("exponent").low->setText(QStringLiteral("1"));
  fit.Row("exponent").high->setText(QStringLiteral("9"));
  fit.Seed()->setText(QStringLiteral("1"));
  fit.Threads()->setText(QStringLiteral("2"));
  fit.Run();
  return WaitUntil([&] { return !fit.Running(); }) && Save(lab, folder + "/lab-fit.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillane-lab-pictures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  vcl::TApplication application(argc, argv);
  application.Initialize();
  quillane::LabWindow lab;
  lab.move(0, 0);
  lab.resize(ScreenWidth, ScreenHeight);
  lab.show();
  auto* pages = qobject_cast<QTabWidget*>(lab.centralWidget());
  if (pages == nullptr) return 1;
  const bool saved = SweepPicture(lab, folder) && FitPicture(lab, *pages, folder);
  return saved ? 0 : 1;
}
