/*
 * Writes the output window to a file the user picks: one header line with the window title and
 * local date and time, then each line with a newline. The line count is returned, and failures are
 * reported in an error box.
 */
#include "project/build_output_save.h"

#include <cstdio>
#include <ctime>

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

int SaveOutputWindow(Host& host) {
  std::vector<std::string> lines = host.OutputLines();
  if (lines.empty()) {
    StatusText(host, "Nothing to print");
    return 0;
  }
  auto name = host.ChooseFile({.title = "Save to file", .save = true});
  // A cancelled or empty choice returns 0 without a message.
  if (!name || name->empty()) return 0;
  // Binary mode writes each line with a bare "\n".
  std::FILE* f = std::fopen(name->c_str(), "wb");
  if (!f) {
    ErrorBox(host, FormatText(1154, name->c_str()));
    return 0;
  }
  std::time_t now = std::time(nullptr);
  char date[64] = {};
  // The C library's text form of a date already ends with a newline.
  std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y\n", std::localtime(&now));
  std::fprintf(f, "Mirel output window %s: %s", host.OutputTitle().c_str(), date);
  for (const auto& line : lines) std::fprintf(f, "%s\n", line.c_str());
  // Write errors held in the buffer can show up only at close, so its result decides success.
  bool ok = std::fclose(f) == 0;
  if (!ok) {
    ErrorBox(host, FormatText(1154, name->c_str()));
    return 0;
  }
  StatusText(host, Format("%d lines written to %s", static_cast<int>(lines.size()), name->c_str()));
  return static_cast<int>(lines.size());
}

}  // namespace mirel
