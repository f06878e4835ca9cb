/*
 * Finds keyword stamps of the form "$Word: value$" in text, checks their values, and lists them.
 * ReadKeywordStamps scans from each '$' and accepts only a known keyword followed by ':'. It
 * reports malformed values with 214 to 217. StampValue and KeywordListing work on its result, and
 * ShowKeywordValues shows the listing in a form and as progress lines.
 */
#include "cms/cms_keywords.h"

#include <array>

#include "cms/cms_report.h"
#include "cms/revision_number.h"
#include "diff/text_lines.h"
#include "platform/form.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

constexpr std::array<std::string_view, 10> kKeywords = {
    "Author", "Date", "Header", "Id", "Locker", "Log", "CmsFile", "Revision", "Source", "State"};

// The fields a stamp fills: a user name for the people, a line's worth for the rest.
size_t FieldSize(std::string_view keyword) {
  // The limit applies after trimming: at most 49 bytes for Author and Locker, 255 for the rest.
  return keyword == "Author" || keyword == "Locker" ? 49 : 255;
}

bool EndsWord(char c) { return c == '$' || c == ':' || c == '\n'; }

}  // namespace

bool IsStampKeyword(std::string_view word) {
  for (auto k : kKeywords)
    if (k == word) return true;
  return false;
}

std::vector<KeywordStamp> ReadKeywordStamps(CmsReport& report, std::string_view text) {
  std::vector<KeywordStamp> stamps;
  size_t i = 0;
  // A '$' that starts no stamp resumes the search at the byte that ended the word, so in "$$Id:
  // 1$" the second '$' is tried and gives Id.
  while ((i = text.find('$', i)) != std::string_view::npos) {
    size_t end = i + 1;
    while (end < text.size() && !EndsWord(text[end])) ++end;
    const std::string_view word = text.substr(i + 1, end - i - 1);
    if (end >= text.size() || text[end] != ':' || !IsStampKeyword(word)) {
      i = end;
      continue;
    }
    size_t v = end + 1;
    while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) ++v;
    size_t close = v;
    while (close < text.size() && text[close] != '$' && text[close] != '\n') ++close;
    // The value must close with '$' on the same line; "$Id: x" running to a line end reports 214.
    if (close >= text.size() || text[close] != '$')
      report.Error(FormatText(214, '$'));
    std::string value(text.substr(v, close - v));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (value.empty()) report.Error(Text(215));
    if (value.size() > FieldSize(word)) report.Error(Text(216));
    // A Date must pass CheckRevisionText with 5 and have no empty dotted part: "1..3", ".5" and
    // "5." all give 217.
    if (word == "Date" && (!CheckRevisionText(value, 5) || value.find("..") != value.npos ||
                           value.front() == '.' || value.back() == '.'))
      report.Error(FormatText(217, value.c_str()));
    stamps.push_back({std::string(word), std::move(value)});
    // Resuming after the closing '$' keeps it from opening the next stamp.
    i = close + 1;
  }
  return stamps;
}

std::optional<std::string> StampValue(const std::vector<KeywordStamp>& stamps,
                                      std::string_view keyword) {
  for (const auto& s : stamps)
    if (s.keyword == keyword) return s.value;
  return std::nullopt;
}

std::vector<std::string> KeywordListing(const std::vector<KeywordStamp>& stamps) {
  std::vector<std::string> lines;
  for (const auto& s : stamps)
    lines.push_back(Format("%-15s | %s", s.keyword.c_str(), s.value.c_str()));
  if (lines.empty()) lines.push_back(Text(4062));
  return lines;
}

bool ShowKeywordValues(CmsReport& report, const std::string& file) {
  auto text = ReadFileBytes(file);
  if (!text) {
    report.Box(FormatText(173, file.c_str()));
    return false;
  }
  const std::vector<std::string> lines = KeywordListing(ReadKeywordStamps(report, *text));
  Form form;
  form.title = "Keywords values";
  form.Add({.id = 10, .kind = FormControl::List, .items = lines});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  report.host().RunForm(form);
  // After the form closes the same lines also go to the report as progress.
  for (const auto& l : lines) report.Progress(l);
  return true;
}

}  // namespace mirel
