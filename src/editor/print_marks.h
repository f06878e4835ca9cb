#pragma once
// The marked text that pretty printing of C reads: comments between the marks 1 and 2 (on every
// line they cover), keywords between 3 and 4, tabs in code as blanks.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

inline constexpr char kMarkCommentStart = 1, kMarkCommentEnd = 2, kMarkKeywordStart = 3,
                      kMarkKeywordEnd = 4, kMarkTab = '\t';

// One marked line per line of text. Strings and character constants are copied as they are
// (escapes included), and so are comments, whose tabs stay as tab marks for the printer.
std::vector<std::string> MarkCText(const std::vector<std::string>& lines, int tabsize,
                                   const std::function<bool(std::string_view)>& isKeyword);

}  // namespace mirel
