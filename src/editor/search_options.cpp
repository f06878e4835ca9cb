/*
 * Settles the dialog's option bits into one consistent word, and keeps the text histories.
 */
#include "editor/search_options.h"

#include <algorithm>

namespace mirel {

std::uint16_t ApplyDialogRules(std::uint16_t flags, bool replaceDialog) {
  if (flags & kFindRegex) {
    // With an expression, for example, 4|16|64 becomes 4|32: case folding, backwards and plain go,
    // and forwards is set unless Wrap is chosen.
    flags &= static_cast<std::uint16_t>(~(kFindIgnoreCase | kFindBackwards | kFindPlain));
    if (!(flags & kFindWrap)) flags |= kFindForwards;
  } else {
    flags |= kFindPlain;
  }
  if (flags & kFindWrap) {
    if (replaceDialog && (flags & kFindAllWindows)) {
      flags &= static_cast<std::uint16_t>(~kFindWrap);
      flags |= kFindForwards;
    } else {
      flags &= static_cast<std::uint16_t>(~kFindAllWindows);
      flags |= kFindCurrentWindow;
    }
  }
  return flags;
}

void Remember(std::vector<std::string>& history, const std::string& text) {
  if (text.empty()) return;
  // A repeated text moves to the front instead of appearing twice.
  std::erase(history, text);
  history.insert(history.begin(), text);
  if (history.size() > kSearchHistoryLength) history.resize(kSearchHistoryLength);
}

}  // namespace mirel
