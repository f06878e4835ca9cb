/*
 * Turns project settings into makefile text. MakeWord escapes one name for make and the shell, and
 * MakeWords and the switch builders apply it, or another WordQuote, word by word. The name helpers
 * derive object, resource, source and variable names from a file's base name. CompilerSwitches
 * assembles CFLAGS in a fixed order: include switches, defines, leading switches, one debug level,
 * then trailing switches.
 */
#include "project/makefile_names.h"

#include <cctype>
#include <cstring>

#include "platform/paths.h"
#include "platform/process.h"

namespace mirel {

namespace {

struct Switch {
  int bit;
  const char* text;
};

// In the order they are written; the debug levels are handled apart.
constexpr Switch kLeadingSwitches[] = {{kOptimize, " -O "}, {kBrowseInfo, " -x "}};
// Each text starts with a blank, so adjacent switches stay apart whichever bits are set.
constexpr Switch kTrailingSwitches[] = {
    {kGenerateAsm, " -S "},       {kAllWarnings, " -A "},    {kAlign1, " -Zp1 "},
    {kAlign2, " -Zp2 "},          {kAlign4, " -Zp4 "},       {kAlign8, " -Zp8 "},
    {kAlign16, " -Zp16 "},        {kIntermediateLanguage, " -z "},
    {kPentiumPro, " -p6"},        {kEliminateUnused, " -unused"},
    {kAnsiCOnly, " -ansic"},
};
// Bit i of FortranFlags selects the i-th letter, so flags 5 (bits 0 and 2) give " -u -R".
constexpr char kFortranLetters[] = "uURracgC";
// What the shell, or make in a name, would read as more than a character of the word.
constexpr char kShellSyntax[] = " \t!\"#&'()*;<>?[\\]^`{|}~";

}  // namespace

std::string MakeWord(std::string_view text) {
  std::string out;
  for (char c : text) {
    // "$" becomes "\$$": make turns "$$" into "$", and the backslash stops the shell from
    // expanding it, so "a$b" is written "a\$$b".
    if (c == '$') {
      out += "\\$$";
      continue;
    }
    // strchr would match the string's terminating NUL, so a '\0' character is kept from being
    // escaped.
    if (c != '\0' && std::strchr(kShellSyntax, c)) out += '\\';
    out += c;
  }
  return out;
}

std::string MakeWords(std::string_view text) {
  std::string out;
  for (const auto& word : SplitCommandLine(text)) out += (out.empty() ? "" : " ") + MakeWord(word);
  return out;
}

std::string MakeCommand(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '$' ? std::string("$$") : std::string(1, c);
  return out;
}

bool FitsOnOneLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

std::string LowerBaseName(const std::string& file) { return ToLower(BaseName(file)); }

std::string DerivedName(const std::string& file, const char* ext) {
  std::string base = LowerBaseName(file);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  return MakeWord(base + ext);
}

std::string SourcePath(const ProjectRecord& project, const std::string& file) {
  return MakeWord(file.find('/') == std::string::npos ? JoinPath(project.SourcesDir, file)
                                                            : file);
}

std::string DependencyVariable(const std::string& file) {
  std::string v = BaseName(file);
  for (char& c : v)
    c = (c == '.' || c == ' ') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return v;
}

std::string RuleExtension(const std::string& file) {
  std::string base = BaseName(file);
  size_t dot = base.find('.');
  return dot == std::string::npos ? "" : base.substr(dot + 1);
}

// Empty entries are dropped, so "a;;b;" gives "a" and "b".
std::vector<std::string> IncludeDirectories(const std::string& includes) {
  std::vector<std::string> dirs;
  size_t start = 0;
  while (start < includes.size()) {
    size_t end = includes.find(';', start);
    if (end == std::string::npos) end = includes.size();
    if (end > start) dirs.push_back(includes.substr(start, end - start));
    start = end + 1;
  }
  return dirs;
}

std::string IncludeSwitches(const std::string& includes, WordQuote quote) {
  std::string out;
  for (const auto& dir : IncludeDirectories(includes)) out += quote("-I" + dir) + " ";
  return out;
}

std::string CompilerSwitches(const ProjectRecord& project, WordQuote quote) {
  std::string out = IncludeSwitches(project.Includes, quote);
  // Each define ends at the first ";" of what is left, else its first ",", else its first blank.
  std::string defines = project.Defines;
  // "A=1;B C" gives "-DA=1": what is left, "B C", has no ";" or ",", so it splits at the blank
  // into "-DB" and "-DC".
  while (!defines.empty()) {
    size_t end = defines.find(';');
    if (end == std::string::npos) end = defines.find(',');
    if (end == std::string::npos) end = defines.find(' ');
    std::string define = defines.substr(0, end);
    defines = end == std::string::npos ? "" : defines.substr(end + 1);
    if (!define.empty()) out += quote("-D" + define) + " ";
  }
  int f = project.CompilerFlags;
  for (const auto& s : kLeadingSwitches)
    if (f & s.bit) out += s.text;
  // Only the highest debug level set is written.
  if (f & kStackTraceLines) out += " -g4 ";
  else if (f & kStackTrace) out += " -g3 ";
  else if (f & kDebugInfo) out += " -g2 ";
  for (const auto& s : kTrailingSwitches)
    if (f & s.bit) out += s.text;
  return out;
}

std::string FortranSwitches(int fortranFlags) {
  std::string out;
  for (int i = 0; kFortranLetters[i]; ++i)
    if (fortranFlags & (1 << i)) out += std::string(" -") + kFortranLetters[i];
  return out;
}

}  // namespace mirel
