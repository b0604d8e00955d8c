#include <gtest/gtest.h>

#include <QApplication>

// The charts are drawn by widgets, which need an application; the offscreen platform needs no
// display, as quillane-sim --plot does not.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
