/*
 * Turns the output window's selected line into an editor jump. JoinWrapped joins the wrapped
 * pieces and gives the first one, which is reselected. The joined text is then parsed and its file
 * opened. A mark from DiagnosticMarks is preferred over the raw line number, so edits made since
 * the build are followed.
 */
#include "project/diagnostics_goto.h"

#include "editor/line_jump.h"
#include "project/diagnostics_wrap.h"
#include "shell/messages.h"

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

  Document* doc = OpenAndActivate(jump.editor, jump.documents, diagnostic->file);
  if (!doc) return 0;
  LineRecord* line = jump.marks.Find(*diagnostic, *doc);
  SelectLine(*doc, line ? line : doc->LineAt(diagnostic->line - 1));
  // After the caret's own status, which the jump's refresh writes.
  host.Post([&host, text] { StatusText(host, text); });
  return 1;
}

}  // namespace mirel
