#pragma once
// The frame's view of the documents, on the editor's document list. Until the editor views
// exist, the caret, selection and top line are each document's own position set.
#include <functional>
#include <map>

#include "editor/document_list.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "ide/document_port.h"

namespace mirel {

class EditorDocuments : public DocumentPort {
 public:
  EditorDocuments(EditorContext& ctx, DocumentList& list) : ctx_(ctx), list_(list) {}

  // The views of the documents' windows; without it the documents keep their own positions.
  void SetEditor(Editor* editor) { editor_ = editor; }
  void ShownIn(DocumentId doc, ChildId window) override;
  bool MayCloseWindow(ChildId window) override;
  void WindowClosed(ChildId window) override;

  // The function finder of a document's language, once the language support has one.
  std::function<std::vector<FunctionLine>(Document&)> findFunctions;

  Document* Get(DocumentId doc) const;
  DocumentId IdOf(Document* doc);

  DocumentId Open(const std::string& path) override;
  void Close(DocumentId doc) override;
  std::string Name(DocumentId doc) const override;
  void Rename(DocumentId doc, const std::string& path) override;
  bool Save(DocumentId doc) override;
  bool Modified(DocumentId doc) const override;
  void SetModified(DocumentId doc) override;
  bool Internal(DocumentId doc) const override;
  bool ReadOnly(DocumentId doc) const override;
  bool CSource(DocumentId doc) const override;
  bool HasSelection(DocumentId doc) const override;
  int LineCount(DocumentId doc) const override;
  int TopLine(DocumentId doc) const override;
  void ScrollTo(DocumentId doc, int topLine) override;
  int CaretLine(DocumentId doc) const override;
  void GoToLine(DocumentId doc, int line) override;
  void AppendLines(DocumentId doc, const std::vector<std::string>& lines) override;
  void Redraw(DocumentId doc) override;
  std::vector<FunctionLine> Functions(DocumentId doc) const override;
  std::string WordAtCaret(DocumentId doc) const override;
  void CopySelection(DocumentId doc) override;
  void ClearClipboard() override;
  bool ClipboardEmpty() const override;
  void ImportClipboard() override;
  void ExportClipboard() override;
  bool WriteClipboardToFile(const std::string& path) override;
  void CheckChangedOnDisk(DocumentId active) override;

 private:
  EditorContext& ctx_;
  DocumentList& list_;
  Editor* editor_ = nullptr;
  std::map<DocumentId, Document*> ids_;
  DocumentId next_ = 1;
};

class Application;
// Lets the editor reach the frame: a document brought to the front activates its window, an
// executable opened goes to the debugger, and the editor takes its settings once they are read.
void ConnectEditor(Application& app, EditorContext& ctx, EditorDocuments& documents);

}  // namespace mirel
