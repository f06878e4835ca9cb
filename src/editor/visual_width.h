#pragma once
// Columns as the screen shows them: a tab advances to the next multiple of the tab size.
#include <string>
#include <string_view>

namespace mirel {

// The visual column at which the character with this index starts.
int VisualColumn(std::string_view text, int index, int tabsize);
// The number of blanks and tabs at the start of the text.
int LeadingBlankCount(std::string_view text);
// Blanks for a visual width: one tab per whole tab width, then blanks, or blanks only.
std::string IndentText(int width, int tabsize, bool useTabs);
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace mirel
