/*
 * Splits the program's command line into words and reads it in two passes. PreScanCommandLine runs
 * before any window exists: it takes the project, process and event numbers and sets session
 * flags. OpenCommandLineFiles later applies the display options and opens each file argument after
 * wildcard expansion. Only whole words shaped like options count as options, so paths starting
 * with a slash pass through as files. The pre-scan lowercases option letters, while the file pass
 * accepts only the cases it lists.
 */
#include "shell/command_line.h"

#include <glob.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsNumber(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

char OptionLetter(const CommandWord& w) { return w.text[1]; }

bool HasWildcard(const std::string& s) { return s.find_first_of("*?[") != std::string::npos; }

// The number of an option: its own digits ("/p12") or the next word ("/p 12").
std::optional<long> OptionNumber(const std::vector<CommandWord>& words, size_t& i) {
  // Digits after the letter win: "/p12" gives 12. Otherwise an unquoted all-digit next word is
  // taken and i moves past it, so the caller's loop does not read it again. "/p" alone gives no
  // number.
  std::string_view rest = std::string_view(words[i].text).substr(2);
  if (!rest.empty()) return std::strtol(std::string(rest).c_str(), nullptr, 10);
  if (i + 1 < words.size() && !words[i + 1].quoted && IsNumber(words[i + 1].text))
    return std::strtol(words[++i].text.c_str(), nullptr, 10);
  return std::nullopt;
}

std::string Unquote(std::string s) {
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

bool IsOptionWord(const CommandWord& w) {
  if (w.quoted || w.text.size() < 2) return false;
  if (w.text[0] != '/' && w.text[0] != '-') return false;
  if (!std::isalpha(static_cast<unsigned char>(w.text[1]))) return false;
  // Digits after the letter keep the word an option ("/p1234"); any other tail, as in "/d1/x.c",
  // makes it a file name.
  return w.text.size() == 2 || IsNumber(std::string_view(w.text).substr(2));
}

std::vector<CommandWord> SplitCommandLine(std::string_view line) {
  std::vector<CommandWord> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    CommandWord w;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line; i then passes the end and the loop stops.
      if (end == std::string_view::npos) end = line.size();
      w.text = line.substr(i + 1, end - i - 1);
      w.quoted = true;
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && !IsBlank(line[end])) ++end;
      w.text = line.substr(i, end - i);
      i = end;
    }
    words.push_back(std::move(w));
  }
  return words;
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!line.empty()) line += ' ';
    // argv[0] is skipped. An empty argument is quoted too, so it survives SplitCommandLine as an
    // empty quoted word.
    bool blanks = arg.empty() || std::ranges::any_of(arg, IsBlank);
    if (blanks) line += '"';
    line += arg;
    if (blanks) line += '"';
  }
  return line;
}

bool HasQuietOption(std::string_view line) {
  for (const auto& w : SplitCommandLine(line))
    if (IsOptionWord(w) && w.text.size() == 2 && OptionLetter(w) == 'w') return true;
  return false;
}

StartRequest PreScanCommandLine(std::string& line, SessionFlags& flags) {
  StartRequest request;
  // The search ignores case and needs "/prj:" at the start or after a blank. Everything after the
  // colon, unquoted, is the project name.
  if (size_t at = ToLower(line).find("/prj:"); at != std::string::npos &&
                                               (at == 0 || IsBlank(line[at - 1]))) {
    request.project = Unquote(line.substr(at + 5));
    flags.secondaryInstance = false;
    line.clear();
    return request;
  }
  auto words = SplitCommandLine(line);
  for (size_t i = 0; i < words.size(); ++i) {
    if (!IsOptionWord(words[i])) continue;
    switch (std::tolower(static_cast<unsigned char>(OptionLetter(words[i])))) {
      case 'd':
      case 'p':
        // Attaching to a process makes this a secondary instance that neither reopens files nor
        // saves settings.
        if (auto pid = OptionNumber(words, i)) {
          request.processId = *pid;
          flags.restoreOpenFiles = false;
          flags.saveSettingsOnExit = false;
          flags.secondaryInstance = true;
        }
        break;
      case 'e':
        if (auto event = OptionNumber(words, i)) request.event = *event;
        break;
      case 'f':
        flags.restoreOpenFiles = false;
        flags.saveSettingsOnExit = false;
        break;
      default:
        break;
    }
  }
  return request;
}

std::vector<std::string> ExpandFileArgument(const std::string& word, const std::string& dir) {
  std::string pattern = !word.empty() && word[0] == '/' ? word : JoinPath(dir, word);
  std::vector<std::string> matches;
  // Without wildcards, the name counts only when it exists and is not a directory. With wildcards,
  // glob's matches are filtered the same way, and a failed or empty glob gives an empty list.
  if (!HasWildcard(word)) {
    if (FileExists(pattern) && !IsDirectory(pattern)) matches.push_back(AbsolutePath(pattern));
    return matches;
  }
  glob_t found{};
  if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc; ++i)
      if (!IsDirectory(found.gl_pathv[i])) matches.push_back(AbsolutePath(found.gl_pathv[i]));
  }
  globfree(&found);
  return matches;
}

int OpenCommandLineFiles(Host& host, std::string_view line, SessionFlags& flags,
                         const FileArgumentHooks& hooks) {
  const std::string before = hooks.currentDirectory();
  auto words = SplitCommandLine(line);
  int opened = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const CommandWord& w = words[i];
    if (IsOptionWord(w)) {
      switch (OptionLetter(w)) {
        case 'w':
          flags.showSplash = false;
          // 'w' also hides the splash, then does everything 'f' does.
          [[fallthrough]];
        case 'f':
        case 'F':
          flags.restoreOpenFiles = false;
          flags.saveSettingsOnExit = false;
          break;
        case 'n':
        case 'N':
          flags.saveSettingsOnExit = false;
          break;
        default:
          break;
      }
      continue;
    }
    auto matches = ExpandFileArgument(w.text, hooks.startDirectory);
    if (matches.empty()) {
      ErrorBox(host, FormatText(4069, w.text.c_str()));
      continue;
    }
    for (const auto& path : matches) {
      if (hooks.isOpen(path)) continue;
      // Only the first file to be opened can start debugging, and ".EXE" is matched
      // case-sensitively anywhere in the path. This path returns at once and leaves the
      // executable's directory current.
      if (opened == 0 && path.find(".EXE") != std::string::npos) {
        // An executable named first is debugged; the rest of the line is its argument line.
        std::string arguments;
        for (size_t j = i + 1; j < words.size(); ++j) arguments += (arguments.empty() ? "" : " ") + words[j].text;
        hooks.changeDirectory(DirName(path));
        hooks.debugExecutable(path, arguments);
        return 0;
      }
      if (hooks.open(path)) ++opened;
    }
  }
  // Puts back the directory that was current on entry, in case the open hook changed it.
  hooks.changeDirectory(before);
  // The files bar is set only when something opened: 4 or more documents turn it on, 1 to 3 turn
  // it off.
  if (opened > 0) flags.showFilesBar = opened > 3;
  return opened;
}

}  // namespace mirel
