/*
 * Turns ctags output into the IDE's browse file. The given files are numbered from 1 in order, and
 * the tags of files outside that list are dropped. ctags kinds are mapped to letters through a
 * table. The lines of nameless structures are held back for the typedefs that name them, and
 * prototypes are collected apart and appended after everything else.
 */
#include "votsys/core/xrf_writer.h"

#include <map>

namespace mirel::votsys {
namespace {

// One ctags kind and its browse-file letter; has_end says whether the entry also carries an end
// line. struct and union share the letter S.
struct KindRow {
  const char* ctags;
  char letter;
  bool has_end;
};

const KindRow kKinds[] = {
    {"function", 'F', false}, {"macro", 'D', false},     {"enumerator", 'E', false},
    {"variable", 'V', false}, {"struct", 'S', true},     {"union", 'S', true},
    {"typedef", 'T', true},   {"enum", 't', true},       {"prototype", 'P', false},
};

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string FormatXrf(const std::vector<std::string>& files, std::string_view tags) {
  std::string out;
  // std::less<> lets fields[1], a string_view, be looked up without building a string; for a
  // repeated file emplace keeps the first number.
  std::map<std::string, size_t, std::less<>> numbers;
  for (size_t i = 0; i < files.size(); ++i) {
    numbers.emplace(files[i], i + 1);
    out += std::to_string(i + 1) + " " + files[i] + "\r\n";
  }
  std::string prototypes;
  // "typedef struct { ... } name;": the typedef spans the nameless structure's lines.
  std::map<std::string_view, std::pair<std::string_view, std::string_view>> nameless;
  for (std::string_view line : Split(tags, '\n')) {
    // Lines starting with "!" are ctags pseudo-tags.
    if (line.empty() || line[0] == '!') continue;
    std::vector<std::string_view> fields = Split(line, '\t');
    // Name, file and line address come first, then the extension fields; with fewer than four
    // fields there is nothing to read.
    if (fields.size() < 4) continue;
    auto file = numbers.find(fields[1]);
    if (file == numbers.end()) continue;
    std::string_view kind, number, end, type;
    for (size_t i = 3; i < fields.size(); ++i) {
      std::string_view f = fields[i];
      if (f.substr(0, 5) == "kind:") kind = f.substr(5);
      if (f.substr(0, 5) == "line:") number = f.substr(5);
      if (f.substr(0, 4) == "end:") end = f.substr(4);
      // "typeref:struct:__anon1" gives "__anon1", the part after the last colon.
      if (f.substr(0, 8) == "typeref:") type = f.substr(f.rfind(':') + 1);
    }
    // A nameless structure is not written itself; its lines are kept for a later typedef that
    // refers to it, so its tag has to come before that typedef's.
    if (fields[0].substr(0, 6) == "__anon") {
      nameless[fields[0]] = {number, end};
      continue;
    }
    if (auto body = nameless.find(type); kind == "typedef" && body != nameless.end()) {
      number = body->second.first;
      end = body->second.second;
    }
    for (const auto& row : kKinds) {
      if (kind != row.ctags || number.empty()) continue;
      std::string entry = std::string(1, row.letter) + " " + std::string(fields[0]) + " " +
                          std::to_string(file->second) + " " + std::string(number);
      // Without an end field the entry ends on the line where it starts.
      if (row.has_end) entry += " " + std::string(end.empty() ? number : end);
      entry += "\r\n";
      (row.letter == 'P' ? prototypes : out) += entry;
      break;
    }
  }
  return out + prototypes;
}

}  // namespace mirel::votsys
