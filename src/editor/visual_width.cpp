/*
 * Screen-column arithmetic for lines with tabs: a tab size below 1 counts as 1, and an index past
 * the text stops at its end.
 */
#include "editor/visual_width.h"

namespace mirel {

int VisualColumn(std::string_view text, int index, int tabsize) {
  if (tabsize < 1) tabsize = 1;
  int column = 0;
  for (int i = 0; i < index && i < static_cast<int>(text.size()); ++i)
    column = text[i] == '\t' ? (column / tabsize + 1) * tabsize : column + 1;
  return column;
}

int LeadingBlankCount(std::string_view text) {
  int n = 0;
  while (n < static_cast<int>(text.size()) && IsBlank(text[n])) ++n;
  return n;
}

std::string IndentText(int width, int tabsize, bool useTabs) {
  if (width <= 0) return "";
  if (!useTabs || tabsize < 1) return std::string(width, ' ');
  return std::string(width / tabsize, '\t') + std::string(width % tabsize, ' ');
}

}  // namespace mirel
