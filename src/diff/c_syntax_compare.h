#pragma once
// "Assume C syntax": both files are first normalised by the C source scanner, compared, and
// the changes mapped back to the lines of the files as they are. The scanner lives with the
// language tools; it reaches the engine through CSyntaxNormaliser.
#include <functional>
#include <string>
#include <vector>

#include "diff/diff_request.h"
#include "diff/text_lines.h"
#include "platform/host.h"

namespace mirel {

struct NormalisedText {
  std::vector<std::string> lines;
  std::vector<int> sourceLine;  // for each normalised line, the file's line it starts on (from 0)
  int sourceLines = 0;          // the file's own line count
};
using CSyntaxNormaliser = std::function<NormalisedText(const TextLines&)>;

// Changes between two normalised texts, expressed in the lines of the files themselves.
std::vector<ChangeRecord> MapToSourceLines(const std::vector<ChangeRecord>& changes,
                                           const NormalisedText& one, const NormalisedText& two);

// Compares request.file1 and request.file2 through the normaliser; the result as Compare's,
// with changes in the files' own lines.
int CompareCSyntax(Host& host, const DiffRequest& request, const CSyntaxNormaliser& normalise,
                   std::vector<ChangeRecord>& changes);

}  // namespace mirel
