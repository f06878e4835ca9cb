#pragma once
// mirelc normalize: a file read into a document and saved as the editor saves it.
#include <string>

#include "editor/editor_context.h"

namespace mirel {

// Long lines cut, carriage returns dropped, trailing blanks removed, CR LF after every line;
// a backup first when EditorFlags asks for one. 1 when the file was written.
int NormalizeFile(EditorContext& ctx, const std::string& name);

}  // namespace mirel
