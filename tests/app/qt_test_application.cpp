/*
 * Creates the QApplication on the first call; argc and argv are static because Qt keeps referring
 * to them.
 */
#include "app/qt_test_application.h"

#include <QApplication>

namespace quorvel::testing {

QApplication& qt_application() {
  static int argc = 1;
  static char name[] = "quorvel_app_test";
  static char* argv[] = {name, nullptr};
  static auto* application = new QApplication(argc, argv);
  return *application;
}

}  // namespace quorvel::testing
