#pragma once
// The dialogs of search and replace as forms: "Search" sets the text and options of a search,
// "Search and replace" adds the replacement and the confirmation, "Replace" asks about one
// occurrence.
#include "editor/search_options.h"
#include "editor/search_replace.h"
#include "platform/form.h"
#include "platform/host.h"

namespace mirel {

// Control ids.
enum SearchFormId : int {
  kSearchTextId = 100,
  kReplaceTextId = 101,
  kCurrentWindowId = 110,
  kAllWindowsId = 111,
  kRegexId = 112,
  kMatchCaseId = 113,
  kForwardsId = 114,
  kBackwardsId = 115,
  kWrapId = 116,
  kConfirmId = 117,
  kWholeWordsId = 118,
  kIconizedId = 119,
  // Buttons of the confirmation besides Cancel.
  kYesId = 6,
  kNoId = 7,
  kAllId = 8,
};

// Shows the search dialog (or the replace dialog) with the state's text and options; on OK the
// state takes the dialog's text, replacement and options with the rules applied. False when
// cancelled.
bool RunSearchForm(Host& host, SearchState& state, bool replace);

// The confirmation of one replacement.
ReplaceAnswer AskReplace(Host& host);

}  // namespace mirel
