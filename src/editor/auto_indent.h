#pragma once
// The indent Enter gives the new caret line.
#include "editor/document.h"

namespace mirel {

// The visual width of the leading blanks of the nearest non-empty line at or above line.
int ReferenceIndent(Document& doc, LineRecord* line, int tabsize);
// The change a C source makes to the reference indent after the line `ended` was ended:
// +tabsize after a line that opens a block or a statement, -tabsize after the statement such
// a line introduced, else 0.
int CIndentChange(Document& doc, LineRecord* ended, int tabsize);

}  // namespace mirel
