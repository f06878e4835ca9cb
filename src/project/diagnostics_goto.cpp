#include "project/diagnostics_goto.h"

#include "editor/document_file.h"
#include "project/diagnostics_wrap.h"

namespace mirel {

int GotoDiagnostic(DiagnosticJump& jump) {
  Host& host = jump.editor.host;
  int selected = host.OutputSelected();
  std::vector<std::string> lines = host.OutputLines();
  if (selected < 0 || selected >= static_cast<int>(lines.size())) return 0;
  int first = selected;
  std::string text = JoinWrapped(lines, selected, &first);
  host.OutputSelect(first);
  auto diagnostic = ParseDiagnostic(text, jump.baseDir, jump.eiffelMode);
  if (!diagnostic) return 0;

  Document* doc = OpenDocument(jump.editor, jump.documents, diagnostic->file);
  if (!doc) return 0;
  if (jump.editor.activateDocument) jump.editor.activateDocument(*doc);
  LineRecord* line = jump.marks.Find(*diagnostic, *doc);
  if (!line) line = doc->LineAt(diagnostic->line - 1);
  // A line beyond the end of the text: the last line.
  if (line == doc->Head()) line = doc->Last();
  if (line == doc->Head()) return 1;
  PositionSet& at = doc->Editing();
  at.caret = {line, 0};
  at.anchor = {line, line->length};
  at.desiredColumn = 0;
  doc->RequestRedraw(kRedrawAll);
  return 1;
}

}  // namespace mirel
