#pragma once
// What the frame asks of the open documents and their views. The editor fills it; until then
// tests do. Kept to the calls the frame, start-up, shutdown and the dispatch make.
#include <string>
#include <vector>

namespace mirel {

// 0 means no document.
using DocumentId = int;

struct FunctionLine {
  std::string name;
  int line = 0;   // line of the function's name, from 1
};

class DocumentPort {
 public:
  virtual ~DocumentPort() = default;

  // Opens a file (or makes an "untitled" one) as a document; 0 when that failed (the document
  // code has shown why).
  virtual DocumentId Open(const std::string& path) = 0;
  // Forgets a document whose last window closed.
  virtual void Close(DocumentId doc) = 0;
  virtual std::string Name(DocumentId doc) const = 0;
  // Takes a new name; the document is modified and no longer the internal buffer.
  virtual void Rename(DocumentId doc, const std::string& path) = 0;
  virtual bool Save(DocumentId doc) = 0;
  virtual bool Modified(DocumentId doc) const = 0;
  virtual void SetModified(DocumentId doc) = 0;
  // Internal buffers are never offered for saving.
  virtual bool Internal(DocumentId doc) const = 0;
  virtual bool ReadOnly(DocumentId doc) const = 0;
  // Its language has C support.
  virtual bool CSource(DocumentId doc) const = 0;
  virtual bool HasSelection(DocumentId doc) const = 0;

  virtual int LineCount(DocumentId doc) const = 0;
  virtual int TopLine(DocumentId doc) const = 0;
  virtual void ScrollTo(DocumentId doc, int topLine) = 0;
  virtual int CaretLine(DocumentId doc) const = 0;
  // Cancels the selection and puts the caret at the start of the line, from 1.
  virtual void GoToLine(DocumentId doc, int line) = 0;
  virtual void AppendLines(DocumentId doc, const std::vector<std::string>& lines) = 0;
  virtual void Redraw(DocumentId doc) = 0;
  // The function finder of the document's language.
  virtual std::vector<FunctionLine> Functions(DocumentId doc) const = 0;
  // The identifier at the caret ("" when none).
  virtual std::string WordAtCaret(DocumentId doc) const = 0;

  // The internal clipboard: copy the selection, and trade with the system clipboard's text.
  virtual void CopySelection(DocumentId doc) = 0;
  virtual std::string ClipboardText() const = 0;
  virtual void SetClipboardText(const std::string& text) = 0;

  // Asks about every open document whose file changed on disk.
  virtual void CheckChangedOnDisk() = 0;
};

}  // namespace mirel
