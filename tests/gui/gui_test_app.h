#pragma once
#include <QApplication>

namespace mirel {

// One application object for every GUI test of the program.
inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace mirel
