// main() for test programs that need widgets: one QApplication for all test cases.
// CTest sets QT_QPA_PLATFORM=offscreen; it is set here too for runs by hand.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
