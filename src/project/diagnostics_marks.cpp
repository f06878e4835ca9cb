/*
 * Keeps one registered Position per diagnostic whose file was open when it was marked. Entries
 * hold raw Document pointers, so each use first checks the pointer against the document list.
 * Clear unregisters positions only from documents that are still open.
 */
#include "project/diagnostics_marks.h"

#include "platform/paths.h"

namespace mirel {

bool DiagnosticMarks::IsOpen(const Document* doc) const {
  for (const auto& d : documents_.All())
    if (d.get() == doc) return true;
  return false;
}

void DiagnosticMarks::Clear() {
  for (auto& e : entries_)
    if (IsOpen(e->doc)) e->doc->Unregister(&e->position);
  entries_.clear();
}

DiagnosticMarks::Entry* DiagnosticMarks::Lookup(const DiagnosticLine& diagnostic) {
  for (auto& e : entries_)
    if (e->line == diagnostic.line && EqualNoCase(e->file, diagnostic.file)) return e.get();
  return nullptr;
}

void DiagnosticMarks::Mark(const DiagnosticLine& diagnostic) {
  Document* doc = documents_.Find(diagnostic.file, false);
  // Nothing is added when the file is not open, or when the same line of the same file, compared
  // without case, is already marked.
  if (!doc || Lookup(diagnostic)) return;
  LineRecord* line = doc->LineAt(diagnostic.line - 1);
  // A line number that resolves to the list head has no text to follow and is not marked.
  if (line == doc->Head()) return;
  auto entry = std::make_unique<Entry>(Entry{diagnostic.file, diagnostic.line, doc, {line, 0}});
  doc->Register(&entry->position);
  entries_.push_back(std::move(entry));
}

LineRecord* DiagnosticMarks::Find(const DiagnosticLine& diagnostic, Document& doc) {
  Entry* e = Lookup(diagnostic);
  if (!e || e->doc != &doc || !IsOpen(e->doc)) return nullptr;
  // Only compared, never followed, until it is known to be one of doc's lines.
  for (LineRecord* l = doc.First(); l != doc.Head(); l = l->next)
    if (l == e->position.line) return l;
  return nullptr;
}

}  // namespace mirel
