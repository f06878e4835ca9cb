#pragma once
// The languages at work on open documents: the language chosen when a file is opened, the
// comment spans the colouring draws, the change hook of typing, the check before saving and
// each document's function list.
#include <string>
#include <string_view>
#include <unordered_map>

#include "editor/document.h"
#include "editor/editor_context.h"
#include "language/function_list.h"
#include "language/language_list.h"

namespace mirel {

class LanguageSupport {
 public:
  LanguageSupport(Host& host, LanguageList& languages) : host_(host), languages_(languages) {}

  // Fills the document hooks of the editor: chooseLanguage, languageChanged, hasLineComments and
  // checkBeforeSave.
  void Install(EditorContext& ctx);

  // The language of the extension (or none), the C flag from it, and fresh comment spans.
  void ChooseLanguage(Document& doc, std::string_view extension);

  // Rebuilds the document's comment spans for the lines first to last, or for the whole text
  // when first is null (which marks the spans valid).
  void ScanCommentSpans(Document& doc, LineRecord* first = nullptr, LineRecord* last = nullptr);
  // The spans, read again first when an edit dropped them.
  const std::vector<CommentSpan>& CommentSpansOf(Document& doc);
  // The change hook: a character was typed at the line and column.
  void Changed(Document& doc, LineRecord* line, int column, int ch);

  // The check before saving: the C check for the C language, the Eiffel one for "eiffel", the
  // language's own otherwise. The problem's message, or "" when there is none.
  std::string CheckBeforeSave(Document& doc);

  // The function finder of the document's language: rebuilds its function list and marks it
  // up to date; the number found.
  int FindFunctions(Document& doc);
  // The C scanner's function list of the document; 1 when it found at least one function.
  int FindCFunctions(Document& doc);
  // The list, rebuilt first when an edit made it stale.
  FunctionList& FunctionsOf(Document& doc);
  // The function holding the line (a C document's list is rebuilt when stale, unless the text
  // is longer than kLongDocumentLines; other languages answer from a list that is up to date
  // only, so no finder reports again while typing).
  static constexpr int kLongDocumentLines = 100000;
  const FunctionEntry* FunctionAt(Document& doc, const LineRecord* line);
  const FunctionEntry* FindFunction(Document& doc, std::string_view name);
  // Drops what is kept for a document that is going away.
  void Forget(const Document& doc) { functions_.erase(&doc); }

 private:
  Host& host_;
  LanguageList& languages_;
  std::unordered_map<const Document*, FunctionList> functions_;
};

}  // namespace mirel
