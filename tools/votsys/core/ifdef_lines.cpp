/*
 * Builds a copy of a C source in which every line carries a marker token made from its line
 * number. Running the real preprocessor over that copy and looking for the markers that survive
 * shows which lines were active. The constructor walks the lines once, following block comments,
 * backslash continuations and the stack of open #if lines. It records in anchor_ the line whose
 * marker decides each line. InactiveLines must be given the preprocessed form of MarkedText; it
 * notes the numbers found and reports each line whose anchor was not seen.
 */
#include "votsys/core/ifdef_lines.h"

#include "votsys/core/text_lines.h"

#include <cctype>

namespace mirel::votsys {
namespace {

constexpr std::string_view kMarker = "__mirel_L";

std::string Marker(int line) { return std::string(kMarker) + std::to_string(line) + "_"; }

// The directive's name when the line starts one ("# if" -> "if"), else "".
std::string DirectiveName(std::string_view line) {
  size_t p = line.find_first_not_of(" \t");
  if (p == std::string_view::npos || line[p] != '#') return "";
  p = line.find_first_not_of(" \t", p + 1);
  std::string name;
  while (p != std::string_view::npos && p < line.size() &&
         (std::isalnum(static_cast<unsigned char>(line[p])) || line[p] == '_'))
    name += line[p++];
  // A bare "#" or "# 12" yields "#", so a null directive or a line marker still counts as a
  // directive.
  return name.empty() ? "#" : name;
}

// Follows comments and literals through one line; returns whether a block comment is still
// open at its end. A "//" comment ending in a backslash goes on, as the line itself does.
bool EndsInBlockComment(std::string_view line, bool in_comment) {
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i], next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (in_comment) {
      if (c == '*' && next == '/') {
        in_comment = false;
        ++i;
      }
    } else if (c == '/' && next == '*') {
      in_comment = true;
      ++i;
    } else if (c == '/' && next == '/') {
      // A "//" comment ends the scan, and no block comment can be open at that point.
      return false;
    } else if (c == '"' || c == '\'') {
      for (++i; i < line.size() && line[i] != c; ++i) {
        if (line[i] == '\\') ++i;
      }
    }
  }
  return in_comment;
}

bool EndsWithBackslash(std::string_view line) { return EndsWith(line, "\\"); }

}  // namespace

IfdefProbe::IfdefProbe(std::string_view source) {
  std::vector<std::string_view> lines = SplitLines(source);
  anchor_.resize(lines.size());
  std::vector<int> open_ifs;
  bool in_comment = false;
  bool continued = false;       // the previous line ended in a backslash
  bool directive_goes_on = false;  // ... or a comment that a directive opened is still open
  int directive_line = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    int number = static_cast<int>(i) + 1;
    std::string_view line = lines[i];
    // Continuation lines of a directive are copied unmarked and share its anchor, since a token
    // added there would become part of the directive.
    bool part_of_directive = directive_goes_on && (continued || in_comment);
    // Inside a comment or a continued line, a leading '#' starts no directive.
    std::string name = (continued || in_comment) ? "" : DirectiveName(line);
    if (part_of_directive) {
      anchor_[i] = anchor_[directive_line - 1];
      marked_ += std::string(line) + "\n";
    } else if (!name.empty()) {
      directive_line = number;
      anchor_[i] = number;
      if (name == "if" || name == "ifdef" || name == "ifndef") {
        open_ifs.push_back(number);
      } else if ((name == "elif" || name == "else" || name == "endif") && !open_ifs.empty()) {
        // An #elif, #else or #endif without an open #if keeps its own number as anchor.
        anchor_[i] = open_ifs.back();
        if (name == "endif") open_ifs.pop_back();
      }
      // The marker stands on its own line before the directive, outside any region the directive
      // opens, so an #if line is active when its surroundings are.
      marked_ += Marker(number) + "\n";
      // A missing header would end the preprocessor's run: include only what exists.
      if (name == "include" && !EndsWithBackslash(line) && !EndsInBlockComment(line, false)) {
        // The operand is the text after "include", e.g. "#include <x.h>" gives "#if __has_include(
        // <x.h>)"; lines that continue or end in a comment are copied plain.
        std::string_view operand = line.substr(line.find("include") + 7);
        marked_ += "#if __has_include(" + std::string(operand) + ")\n" + std::string(line) +
                   "\n#endif\n";
      } else {
        marked_ += std::string(line) + "\n";
      }
    } else {
      anchor_[i] = number;
      std::string text(line);
      if (EndsWithBackslash(text)) {
        // The marker goes before the final backslash so the line still joins the next one.
        text.insert(text.size() - 1, " " + Marker(number) + " ");
      } else {
        text += " " + Marker(number);
      }
      marked_ += text + "\n";
    }
    bool starts_directive = !name.empty() && !part_of_directive;
    in_comment = EndsInBlockComment(line, in_comment);
    continued = EndsWithBackslash(line);
    // A directive goes on only while its own lines end in a backslash or an open block comment.
    directive_goes_on = (starts_directive || part_of_directive) && (continued || in_comment);
  }
}

std::vector<int> IfdefProbe::InactiveLines(std::string_view preprocessed) const {
  // Index 0 is unused so that line numbers index directly; marker numbers beyond the last line are
  // ignored.
  std::vector<bool> active(anchor_.size() + 1, false);
  for (size_t at = preprocessed.find(kMarker); at != std::string_view::npos;
       at = preprocessed.find(kMarker, at + 1)) {
    size_t p = at + kMarker.size();
    size_t number = 0;
    while (p < preprocessed.size() && std::isdigit(static_cast<unsigned char>(preprocessed[p])))
      number = number * 10 + static_cast<size_t>(preprocessed[p++] - '0');
    if (p < preprocessed.size() && preprocessed[p] == '_' && number < active.size())
      active[number] = true;
  }
  std::vector<int> inactive;
  for (size_t i = 0; i < anchor_.size(); ++i) {
    // Each anchor lies between 1 and the line count, so it always indexes active.
    if (!active[static_cast<size_t>(anchor_[i])]) inactive.push_back(static_cast<int>(i) + 1);
  }
  return inactive;
}

}  // namespace mirel::votsys
