#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTest>
#include <QWidget>

namespace quillane::testing {

// The progress dialog the window shows, once it is visible (events go on meanwhile); null when
// none shows within `ms`.
inline QProgressDialog* ShownProgressDialog(const QWidget& window, int ms = 30000) {
  QElapsedTimer timer;
  timer.start();
  QProgressDialog* dialog = nullptr;
  while (!(dialog && dialog->isVisible()) && timer.elapsed() < ms) {
    QTest::qWait(20);
    dialog = window.findChild<QProgressDialog*>();
  }
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

}  // namespace quillane::testing
