#include "editor/auto_indent.h"

#include <cctype>
#include <string>

#include "editor/visual_width.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

std::string_view FirstWord(std::string_view text) {
  std::size_t start = static_cast<std::size_t>(LeadingBlankCount(text));
  std::size_t end = start;
  while (end < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
    ++end;
  return text.substr(start, end - start);
}

char LastNonBlank(std::string_view text) {
  for (std::size_t i = text.size(); i-- > 0;)
    if (!IsBlank(text[i])) return text[i];
  return 0;
}

// "else", or "if", "for", "while", "do" ending in ")", "&" or "|": the next line is its body.
// The keywords 1000 to 1003 are the catalogue's C keyword rows.
bool StartsStatement(std::string_view text) {
  std::string_view word = FirstWord(text);
  char last = LastNonBlank(text);
  if (last == ';') return false;
  if (word == Text(1002)) return true;
  bool control = word == Text(1000) || word == Text(1001) || word == "while" || word == Text(1003);
  return control && (last == ')' || last == '&' || last == '|');
}

bool OpensBlock(std::string_view text) {
  char last = LastNonBlank(text);
  if (text.empty() || last == ';') return false;
  return last == '{' || StartsStatement(text) || (FirstWord(text) == "case" && last == ':');
}

}  // namespace

int ReferenceIndent(Document& doc, LineRecord* line, int tabsize) {
  while (line != doc.Head() && line->length == 0) line = line->prev;
  if (line == doc.Head()) return 0;
  std::string_view text = line->Text();
  return VisualColumn(text, LeadingBlankCount(text), tabsize);
}

int CIndentChange(Document& doc, LineRecord* ended, int tabsize) {
  if (OpensBlock(ended->Text())) return tabsize;
  LineRecord* before = ended->prev;
  if (before != doc.Head() && StartsStatement(before->Text())) return -tabsize;
  return 0;
}

}  // namespace mirel
