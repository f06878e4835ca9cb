#pragma once
// Replacing what a search finds in one view's document, each occurrence confirmed or all at once.
// The caret and the view come back to where the replace began; one undo record takes back every
// replacement the run made.
#include <functional>
#include <string>

#include "editor/search_document.h"

namespace mirel {

class Editor;
struct View;

enum class ReplaceAnswer { Yes, No, All, Cancel };

struct ReplaceRun {
  const SearchMatcher& matcher;
  SearchDirection direction = SearchDirection::Forwards;
  std::string replacement;
  // Asked with the occurrence selected and shown while `confirm` holds; All clears `confirm`.
  bool confirm = false;
  std::function<ReplaceAnswer()> ask;
  bool fromTop = false;  // from the first line rather than from the caret
  bool cancelled = false;
};

// Replaces in the view's document from its caret (or from the selection's far end when the search
// runs towards it); the view must be the active one. The number of replacements made.
int ReplaceInView(Editor& editor, View& view, ReplaceRun& run);

}  // namespace mirel
