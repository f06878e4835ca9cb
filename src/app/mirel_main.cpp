// The IDE's entry: the Qt frame over the core.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/ide_frame.h"

namespace {

// Without a display Qt aborts deep inside; say what to do instead.
bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

// The arguments as one command line, names with blanks in double quotes.
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!line.empty()) line += ' ';
    line += a.find_first_of(" \t") == std::string::npos ? a : "\"" + a + "\"";
  }
  return line;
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
  mirel::IdeFrame ide(QCoreApplication::applicationFilePath().toStdString());
  if (!ide.Start(CommandLine(argc, argv))) return 0;
  return app.exec();
}
