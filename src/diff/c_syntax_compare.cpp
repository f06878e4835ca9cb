/*
 * Maps changes found between two normalised texts back onto the lines of the files themselves.
 * SourceRange converts a range of normalised lines into a range of source lines through
 * sourceLine, and MapToSourceLines rewrites every change with it. CompareCSyntax loads both files,
 * normalises them with the given callback, compares the normalised lines and hands back the
 * changes in source terms.
 */
#include "diff/c_syntax_compare.h"

#include <algorithm>

#include "diff/compare_files.h"
#include "diff/line_diff.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// The file's lines [first, end) that the normalised lines [start, start + count) came from.
std::pair<int, int> SourceRange(const NormalisedText& text, int start, int count) {
  // An index past the normalised lines maps to the end of the file.
  auto at = [&](int i) {
    return i < static_cast<int>(text.sourceLine.size()) ? text.sourceLine[i] : text.sourceLines;
  };
  int first = at(start);
  if (count == 0) return {first, first};
  int end = std::max(at(start + count), at(start + count - 1) + 1);
  return {first, std::min(end, std::max(text.sourceLines, first + 1))};
}

}  // namespace

std::vector<ChangeRecord> MapToSourceLines(const std::vector<ChangeRecord>& changes,
                                           const NormalisedText& one, const NormalisedText& two) {
  std::vector<ChangeRecord> mapped;
  for (const ChangeRecord& change : changes) {
    ChangeRecord m = change;
    auto [first1, end1] = SourceRange(one, change.start1, change.deleted);
    auto [first2, end2] = SourceRange(two, change.start2, change.inserted);
    m.start1 = first1;
    m.deleted = end1 - first1;
    // First line numbers are 1-based, and 0 when that side has no lines.
    m.firstDeleted = m.deleted ? first1 + 1 : 0;
    m.start2 = first2;
    m.inserted = end2 - first2;
    m.firstInserted = m.inserted ? first2 + 1 : 0;
    mapped.push_back(m);
  }
  return mapped;
}

int CompareCSyntax(Host& host, const DiffRequest& request, const CSyntaxNormaliser& normalise,
                   std::vector<ChangeRecord>& changes) {
  FilePair files;
  if (!files.Load(request.file1, request.file2)) return kUnreadable;
  NormalisedText one = normalise(files.Lines1()), two = normalise(files.Lines2());
  std::vector<ChangeRecord> found;
  int result = CompareLines(LinesOf(one.lines), LinesOf(two.lines),
                            {request.options.ignoreCase, request.options.ignoreSpaces}, found);
  if (result == kInternalFailure) {
    InternalError(host, kClassTableFull);
    return result;
  }
  changes = MapToSourceLines(found, one, two);
  return result;
}

}  // namespace mirel
