#pragma once
// The line difference engine: which lines of file 1 must go and which lines of file 2 must come
// to turn one into the other.
#include <vector>

#include "diff/diff_request.h"
#include "diff/line_equality.h"
#include "diff/text_lines.h"

namespace mirel {

// The place that reports a full equivalence class table ("InternalError %d").
constexpr int kClassTableFull = 3996;

// Fills changes (numbers only, in file order) and returns kIdentical, kDifferent, or
// kInternalFailure when the class table is full (the caller shows kClassTableFull).
int CompareLines(const TextLines& file1, const TextLines& file2, LineRule rule,
                 std::vector<ChangeRecord>& changes);

}  // namespace mirel
