#pragma once
#include <QApplication>

namespace mirel {

// The application object made by the GUI tests' main.
inline QApplication& TestApp() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

}  // namespace mirel
