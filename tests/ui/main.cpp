#include <gtest/gtest.h>

#include <QApplication>

// The window tests need a display (scripts/test runs them on Xvfb). Listing the tests, done at
// build time to register them, must work without one, so it runs without an application.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  // A closed test window must not end the application that the next test uses.
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
