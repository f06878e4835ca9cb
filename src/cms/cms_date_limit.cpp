/*
 * Builds the CMS date string for the start of a typed day, after checking the year, month and day
 * fields.
 */
#include "cms/cms_date_limit.h"

#include <algorithm>
#include <cctype>

#include "cms/cms_report.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {
bool Digits(const std::string& s, size_t most) {
  return !s.empty() && s.size() <= most &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}
}  // namespace

std::optional<std::string> DateLimit(CmsReport& report, const std::string& year,
                                     const std::string& month, const std::string& day) {
  if (year.empty()) return std::nullopt;
  const std::string m = month.empty() ? "01" : month;
  const std::string d = day.empty() ? "01" : day;
  const std::string typed = year + "." + m + "." + d;
  // The order of the tests matters: stoi runs only on fields already known to be one or two
  // digits.
  const bool valid = (year.size() == 2 || year.size() == 4) && Digits(year, 4) && Digits(m, 2) &&
                     Digits(d, 2) && std::stoi(m) >= 1 && std::stoi(m) <= 12 &&
                     std::stoi(d) >= 1 && std::stoi(d) <= 31;
  // Error ends the operation, so bad input never reaches the formatting below. For example, year
  // "2004", month "3" and an empty day give "2004.3.01.0.0.0".
  if (!valid) report.Error(FormatText(217, typed.c_str()));
  if (year.size() == 2) return FormatText(245, year.c_str(), m.c_str(), d.c_str());
  // 245 puts "19" in front of the year; a full year goes in without it.
  return Format("%s.%s.%s.0.0.0", year.c_str(), m.c_str(), d.c_str());
}

}  // namespace mirel
