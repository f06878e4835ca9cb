#pragma once
// The editor as a whole: the open documents, the windows that show them, the undo log, the
// colours and font metrics the views draw with, and the hooks through which the language,
// scanner and debugger parts take part.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document_list.h"
#include "editor/editor_context.h"
#include "editor/undo_log.h"
#include "editor/view.h"

namespace mirel {

struct EditorColours {
  Colour text = 0;
  Colour background = 0xFFFFFF;
  Colour keyword = 0x0000C0;
  Colour comment = 0x808080;
};

// What the colouring needs of a document's language.
struct LanguageColouring {
  bool foldCase = false;  // keywords are looked up lower-cased
  bool fortran = false;   // the continuation mark in column 6
  std::array<bool, 256> wordChars{};
  std::function<bool(std::string_view)> isKeyword;
  std::function<bool(std::string_view)> isDirective;  // preprocessor words after "#"
};

// One item of a view's context menu: the text shown and the command it posts (argument -1,
// or the one given).
struct ContextItem {
  std::string text;
  int command = 0;
  long argument = -1;
};

class Editor {
 public:
  Editor(Host& host, BlockAllocator& allocator);
  ~Editor();

  EditorContext ctx;
  DocumentList documents;
  UndoLog undo;
  EditorColours colours;
  FontMetrics font;
  int subScroll = 1;  // steps a one-line scroll is drawn in
  bool debugSession = false;
  // Every view shows its line numbers in a margin of their own (command 1322).
  bool lineNumbers = false;
  MdiClient* mdi = nullptr;  // titles and activation of the windows; none in some tests

  // Hooks filled by the parts above the editor.
  std::function<const LanguageColouring*(const Document&)> colouringFor;
  // The name of the function that holds a line ("" when none).
  std::function<std::string(Document&, LineRecord*)> functionAt;
  // The line number of the next (or previous) function's name from a line; -1 when none.
  std::function<int(Document&, int line, bool forward)> nextFunction;
  // Word completion: the words that begin with the prefix before the caret (after "." or "->"
  // the members of the expression's type); the rest of the chosen one is inserted.
  std::function<std::vector<std::string>(View&, const std::string& prefix, bool member)> completions;
  // A pop-up menu of a few candidates at the caret: the index chosen, -1 for none. Without it a
  // list form offers them.
  std::function<int(View&, const std::vector<std::string>& items)> chooseAtCaret;
  // Items of the context menu that depend on the language and the scanner, for a click within
  // the line's text: the word under the caret, "{" or "}" on a brace (after the editor's
  // "Goto matching brace"), "" elsewhere. They come before "Properties".
  std::function<std::vector<ContextItem>(View&, const std::string& word)> contextItems;
  // Typing Ctrl with a letter: the macro's text and the caret's place in it; false when none.
  std::function<bool(char letter, std::string& text, int& position)> macroFor;
  // A window got its view: the front end puts the view's widget in it.
  std::function<void(View&)> viewAttached;
  // Brings a document's comment spans up to date before it is drawn.
  std::function<void(Document&)> refreshSpans;
  // A view's window needs painting.
  std::function<void(View&)> requestPaint;
  // Paints a view's window at once (the steps of a smooth scroll); none: no steps are drawn.
  std::function<void(View&)> paintNow;

  // Opens a window's view of a file (read when it is not open yet); null when that failed.
  View* OpenView(ChildId window, const std::string& path);
  // A window shows an open document.
  View& AttachView(ChildId window, Document& doc);
  // The window went: its view goes; the document stays for its owner to free.
  void DetachView(ChildId window);
  // A window may close: a modified document shown nowhere else asks 1209 (Yes saves; a failed
  // save keeps the window, as Cancel does).
  bool MayClose(View& view);
  View* ViewOf(ChildId window) const;
  View* Active() const { return active_; }
  const std::vector<std::unique_ptr<View>>& Views() const { return views_; }
  // Makes a window's view the one edits and commands act on.
  void MakeCurrent(View& view);
  // MayClose (when ask is set), DetachView, then the document goes when no window shows it.
  bool CloseView(View& view, bool ask = true);
  // The window's size in pixels; recomputes rows and columns.
  void SetClientSize(View& view, int width, int height);

  // After every action: keeps the active caret visible, updates the status line and the
  // window titles, turns each view's redraw requests into its changed rows, and asks for the
  // paints of the views that have some.
  void Refresh();
  std::string StatusText(View& view);
  std::string Title(const View& view) const;
  void ComputeMetrics(View& view);

 private:
  void NoteChangedRows(View& view);
  std::vector<std::unique_ptr<View>> views_;
  View* active_ = nullptr;
  std::string shownStatus_;  // the caret's status as last written
};

}  // namespace mirel
