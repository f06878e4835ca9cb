// The IDE's entry: the Qt frame over the core.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "gui/main_frame.h"
#include "gui/output_window.h"
#include "gui/qt_host.h"

namespace {

// Without a display Qt aborts deep inside; say what to do instead.
bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "mirel: no display. Run it under a display server, e.g. `xvfb-run -a ./mirel`,\n"
                 "or set QT_QPA_PLATFORM=offscreen for scripts.\n");
    return 1;
  }
  QApplication app(argc, argv);
  mirel::QtHost host;
  mirel::MainFrame frame;
  host.SetFrame(&frame);
  host.SetOutput(frame.Output());
  frame.show();
  return app.exec();
}
