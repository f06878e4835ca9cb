#pragma once
// Typing in a long text: the comment spans of the typed line alone are read again, as long as
// what the line leaves open at its end stays as it was; otherwise the caller rescans more.
#include "editor/document.h"
#include "language/comment_ranges.h"

namespace mirel {

// Brings the spans that touch the line up to date. False when the change reaches past the
// line (a comment opened or closed for the lines below): nothing was changed then.
bool UpdateLineComments(Document& doc, const CommentRules& rules, LineRecord* line);

}  // namespace mirel
