#pragma once
// A double click on a line of the output window: the diagnostic it shows is read back and the
// file opened at its line.
#include <string>

#include "editor/document_list.h"
#include "editor/editor_context.h"
#include "project/diagnostics_marks.h"

namespace mirel {

struct DiagnosticJump {
  EditorContext& editor;
  DocumentList& documents;
  DiagnosticMarks& marks;
  std::string baseDir;      // relative file names are taken here
  bool eiffelMode = false;  // the editor is in Eiffel mode
};

// Takes the selected output line with its " + " continuations, opens its file and selects the
// reported line, the caret at its start; the status line repeats the diagnostic. 1 when it jumped, 0 when the line is no diagnostic.
int GotoDiagnostic(DiagnosticJump& jump);

}  // namespace mirel
