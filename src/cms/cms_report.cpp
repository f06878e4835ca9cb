/*
 * Keeps every shown line in output, in order, and sends errors and warnings to the log; Error then
 * throws CmsAbort, so the operation's frame unwinds.
 */
#include "cms/cms_report.h"

#include "shell/catalogue.h"
#include "shell/date_text.h"
#include "shell/messages.h"

namespace mirel {

void CmsReport::Log(const char* strength, const std::string& text) {
  // Nothing is written while log is unset; each line reads the strength, the text and the current
  // date and time.
  if (log) log(Format("%s %s %s", strength, text.c_str(), DateTimeText().c_str()));
}

void CmsReport::Error(const std::string& text, bool show) {
  ++errors;
  if (show) {
    output.push_back(text);
    ErrorBox(host_, text);
  }
  Log("error", text);
  throw CmsAbort{};
}

void CmsReport::Warning(const std::string& text) {
  ++warnings;
  Progress(text);
  Log("warn", text);
}

void CmsReport::Show(const std::string& text) {
  ++messages;
  Progress(text);
}

void CmsReport::Box(const std::string& text) {
  ++messages;
  output.push_back(text);
  ErrorBox(host_, text);
}

void CmsReport::Progress(const std::string& line) {
  output.push_back(line);
  host_.SetStatus(line);
}

}  // namespace mirel
