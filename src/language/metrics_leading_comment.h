#pragma once
// The comment that introduces a function: the comment lines directly above the line of its name.
#include "language/metrics_lexer.h"

namespace mirel {

// The first line of the leading comment of a function named on nameLine (0-based); nameLine
// itself when there is none. Walking up, a line belongs to it when it holds nothing but comment:
// "//" lines, and whole "/* */" comments over one or more lines. A line that begins with "#",
// an empty line or a line with code stops the walk.
int LeadingCommentStart(const SourceLines& lines, int nameLine);

}  // namespace mirel
