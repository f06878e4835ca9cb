#pragma once
// How a CMS operation speaks: errors end it at once, warnings let it go on, progress lines go to
// the CMS output window. Errors and warnings are counted and handed to the operation log.
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace mirel {

// Thrown after an error was shown, counted and logged; the operation's frame catches it and
// cleans up (its files and claims are RAII members, so unwinding is the clean-up).
struct CmsAbort {};

class CmsReport {
 public:
  explicit CmsReport(Host& host) : host_(host) {}

  // Shown, counted, logged as "error"; ends the operation (throws CmsAbort). A quiet operation
  // passes show = false for the messages it keeps to itself; the operation ends all the same.
  [[noreturn]] void Error(const std::string& text, bool show = true);
  // Shown, counted, logged as "warn"; the operation goes on.
  void Warning(const std::string& text);
  // Only shown (a line in the CMS output window).
  void Show(const std::string& text);
  // Shown in a message box (failures of an edit script and the like).
  void Box(const std::string& text);
  // A progress line of the CMS output window.
  void Progress(const std::string& line);

  Host& host() { return host_; }
  // The operation log (filled in by the operations); receives "error ..." and "warn ..." lines.
  std::function<void(const std::string& line)> log;

  int messages = 0;
  int warnings = 0;
  int errors = 0;
  // The lines of the CMS output window, in order: the window shows them, tests read them.
  std::vector<std::string> output;

 private:
  void Log(const char* strength, const std::string& text);
  Host& host_;
};

}  // namespace mirel
