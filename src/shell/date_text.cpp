/*
 * Formats a time as local calendar fields through message 4078, adding 1900 to the year and 1 to
 * the zero-based month.
 */
#include "shell/date_text.h"

#include "shell/catalogue.h"

namespace mirel {

std::string DateTimeText() { return DateTimeText(std::time(nullptr)); }

std::string DateTimeText(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  return FormatText(4078, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                    t.tm_sec);
}

}  // namespace mirel
