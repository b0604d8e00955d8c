#include <gtest/gtest.h>

#include <QGuiApplication>

// Text drawing needs the font database of a GUI application; the tests draw only into images.
// Listing the tests (done at build time to register them) runs without an application, so it
// needs no display. Unless a platform is chosen, a display is used when one can be reached and
// the offscreen platform otherwise: an X server that turns a connection away under parallel
// test runs then costs nothing.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
