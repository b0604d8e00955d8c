/*
 * Runs a long task on a worker thread while a local event loop keeps the window responsive. The
 * threads share only atomics until the end: the worker counts in done, a 50 ms timer turns that
 * into progress and watches finished, and the dialog sets stop.
 */
#include "lab/work_with_progress.h"

#include <QEventLoop>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <thread>

namespace quillane {

WorkEnd RunWithProgress(QMainWindow* window, const QString& title, const QString& label,
                        std::uint64_t total, const CountedWork& work) {
  std::atomic<bool> stop = false, finished = false;
  std::atomic<std::uint64_t> done = 0;
  Result<> result;
  QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 1000, window);
  dialog.setWindowTitle(title);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(500);
  dialog.setAutoReset(false);
  dialog.setValue(0);
  // Its Cancel button, closing it and Escape all stop the work.
  QObject::connect(&dialog, &QProgressDialog::canceled, [&] { stop = true; });
  QObject::connect(&dialog, &QDialog::rejected, [&] { stop = true; });
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (finished) {
      loop.quit();
      return;
    }
    const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0;
    // 30 steps of 120 give 250; 999 is the cap, short of the dialog's maximum.
    if (!stop) dialog.setValue(std::min(999, static_cast<int>(1000 * share)));
  });
  // A page shown on its own (as a test shows one) has no window to disable.
  if (window) window->centralWidget()->setEnabled(false);
  {
    const std::jthread worker([&] {
      result = work(stop, done);
      finished = true;
    });
    poll.start(50);
    loop.exec();
  }
  // The worker has been joined at the end of the block above, so result can be read.
  if (window) window->centralWidget()->setEnabled(true);
  // A cancel that comes after the work succeeded does not count.
  const bool cancelled = !result && stop;
  return {std::move(result), cancelled};
}

}  // namespace quillane
