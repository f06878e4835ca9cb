#pragma once
// "Assume C syntax" for the Diff/Merge command: a C text as the comparison sees it, without its
// comments and with its blanks evened out, so that only changes to the code itself count.
#include "diff/c_syntax_compare.h"
#include "language/comment_ranges.h"

namespace mirel {

// Each line loses its comments (found with the C language's comment rules); runs of blanks
// outside string and character literals become one space, and blanks at either end go. Lines
// left empty are dropped; every other line remembers the line it came from.
NormalisedText NormaliseCSyntax(const CommentRules& rules, const TextLines& text);

}  // namespace mirel
