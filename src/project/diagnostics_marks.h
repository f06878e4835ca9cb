#pragma once
// The lines that a build's diagnostics name in documents that were open when the diagnostics
// were read. Each is a position registered with its document, so it stays on its text when
// lines are inserted or deleted above it and the jump still lands on the reported line.
#include <memory>
#include <string>
#include <vector>

#include "editor/document_list.h"
#include "project/diagnostics_format.h"

namespace mirel {

class DiagnosticMarks {
 public:
  explicit DiagnosticMarks(DocumentList& documents) : documents_(documents) {}
  ~DiagnosticMarks() { Clear(); }
  DiagnosticMarks(const DiagnosticMarks&) = delete;
  DiagnosticMarks& operator=(const DiagnosticMarks&) = delete;

  // Forgets every mark (a new build's diagnostics are read).
  void Clear();
  // Marks the line the diagnostic names when its file is open.
  void Mark(const DiagnosticLine& diagnostic);
  // The marked line of the diagnostic in doc, or null when it was not marked there or that
  // line is gone from doc.
  LineRecord* Find(const DiagnosticLine& diagnostic, Document& doc);

 private:
  struct Entry {
    std::string file;
    int line = 0;
    Document* doc = nullptr;  // may have been closed since: checked against the list before use
    Position position;
  };
  bool IsOpen(const Document* doc) const;
  Entry* Lookup(const DiagnosticLine& diagnostic);

  DocumentList& documents_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace mirel
