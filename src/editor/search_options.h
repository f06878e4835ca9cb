#pragma once
// The search options of the find and replace dialogs as one 16-bit word (kept in the settings
// as FindFlags), and what one run of the program remembers between searches.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/regex.h"

namespace mirel {

class Document;
struct LineRecord;

enum FindFlag : std::uint16_t {
  kFindCurrentWindow = 1,
  kFindAllWindows = 2,
  kFindRegex = 4,
  kFindPlain = 8,
  kFindIgnoreCase = 16,
  kFindForwards = 32,
  kFindBackwards = 64,
  kFindWrap = 128,
  kFindConfirm = 256,
  kFindWholeWords = 512,
  kFindSkipIconized = 1024,
};

// Current window, plain text, forwards, confirmation.
constexpr std::uint16_t kDefaultFindFlags = 297;
// The longest search or replacement text.
constexpr std::size_t kSearchTextLimit = 127;
// Texts kept in the dialogs' lists, most recent first.
constexpr std::size_t kSearchHistoryLength = 10;

// The rules a dialog applies to its options when it is closed with OK: a regular expression is
// matched with case and forwards, Wrap keeps to the current window, and All windows in the
// replace dialog turns Wrap into Forwards. Plain text is set whenever the expression is off.
std::uint16_t ApplyDialogRules(std::uint16_t flags, bool replaceDialog);

// A stored word of 0 was never written: the defaults hold.
inline std::uint16_t RestoredFindFlags(std::uint16_t stored) {
  return stored == 0 ? kDefaultFindFlags : stored;
}

struct SearchState {
  std::string text;
  std::string replacement;
  std::uint16_t flags = kDefaultFindFlags;
  std::optional<Regex> compiled;  // of the last regular-expression search
  std::vector<std::string> history;             // search texts
  std::vector<std::string> replacementHistory;  // replacement texts
  // Where the last search found an empty match: searching again from there moves on first.
  const Document* emptyMatchDoc = nullptr;
  const LineRecord* emptyMatchLine = nullptr;
  int emptyMatchColumn = -1;

  bool Has(std::uint16_t flag) const { return (flags & flag) != 0; }
};

// Puts a text at the front of a history list, without duplicates, at most the kept length.
void Remember(std::vector<std::string>& history, const std::string& text);

}  // namespace mirel
