#pragma once
// What the document code needs from the application: the host, the allocator, the editor
// settings, the internal clipboard, and hooks that later parts of the editor fill in.
#include <functional>
#include <string>
#include <string_view>

#include "editor/clipboard.h"
#include "platform/host.h"
#include "shell/allocator.h"

namespace mirel {

class Document;
struct LineRecord;

// EditorFlags bits used by documents.
constexpr int kAutoIndent = 1;
constexpr int kCheckBeforeSave = 2;
constexpr int kMakeBackups = 4;

struct EditorContext {
  EditorContext(Host& h, BlockAllocator& a) : host(h), allocator(a), clipboard(a) {}

  Host& host;
  BlockAllocator& allocator;
  Clipboard clipboard;
  int editorFlags = 47;  // the EditorFlags setting
  int tabsize = 4;       // the Tabsize setting
  bool overwrite = false;

  // Sets the document's language (and its C flag) from the extension after the last ".".
  std::function<void(Document&, std::string_view extension)> chooseLanguage;
  // Tells the language that a character was typed at a line and column.
  std::function<void(Document&, LineRecord*, int column, int ch)> languageChanged;
  // True when the document's language (not C) marks line comments.
  std::function<bool(Document&)> hasLineComments;
  // Records, for undo, a character that typing in overwrite mode replaced.
  std::function<void(int ch)> recordOverwritten;
  // Deletes the autosave copy of a document that was just saved.
  std::function<void(Document&)> deleteAutosaveCopy;
  // Checks a document's text before a save; the problem found, or "" when there is none.
  std::function<std::string(Document&)> checkBeforeSave;
  // Offers to debug an executable that was asked to be opened as text.
  std::function<void(const std::string& name)> openExecutable;
  // Brings a document's window to the front.
  std::function<void(Document&)> activateDocument;
  // Shows a file in a window (its own when it has one), the window in front; without the hook
  // the file is only read.
  std::function<void(const std::string& path)> showFile;

  bool Flag(int bit) const { return (editorFlags & bit) != 0; }
  // The tab width, never below 1 whatever the setting says.
  int TabSize() const { return tabsize < 1 ? 1 : tabsize; }
};

}  // namespace mirel
