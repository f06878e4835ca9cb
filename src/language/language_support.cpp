#include "language/language_support.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "language/c_functions.h"
#include "language/comment_line_update.h"
#include "language/document_lines.h"
#include "language/source_check.h"

namespace mirel {
namespace {

// Line numbers of the positions, found by walking the lines beside them (the spans stand in
// text order); a position the walk misses is looked up on its own.
std::vector<int> LineNumbers(const std::vector<const LineRecord*>& wanted, const DocumentLines& lines) {
  std::vector<int> numbers(wanted.size(), -1);
  std::size_t w = 0;
  for (int i = 0; i < lines.Count() && w < wanted.size(); ++i)
    while (w < wanted.size() && wanted[w] == lines.Record(i)) numbers[w++] = i;
  for (std::size_t k = 0; k < wanted.size(); ++k)
    if (numbers[k] < 0) numbers[k] = lines.IndexOf(wanted[k]);
  return numbers;
}

// The document's spans by line number; spans the edits emptied or pushed out of the text, or
// into each other, are left out.
CommentRanges ToRanges(const std::vector<CommentSpan>& spans, const DocumentLines& lines,
                       const CommentRules& rules) {
  std::vector<const LineRecord*> starts, ends;
  for (const CommentSpan& s : spans) {
    starts.push_back(s.start.line);
    ends.push_back(s.end.line);
  }
  std::vector<int> startLines = LineNumbers(starts, lines), endLines = LineNumbers(ends, lines);
  CommentRanges ranges;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const CommentSpan& s = spans[k];
    int startLine = startLines[k];
    int endLine = endLines[k];
    if (startLine < 0 || endLine < 0 || startLine >= lines.Count()) continue;
    CommentRange r{startLine, s.start.column, endLine, s.end.column, 0};
    if (endLine == lines.Count()) r = {startLine, s.start.column, endLine - 1,
                                       static_cast<int>(lines.Line(endLine - 1).size()), 0};
    if (r.endLine < r.startLine || (r.endLine == r.startLine && r.endColumn <= r.startColumn)) continue;
    r.kind = CommentKindAt(rules, lines.Line(startLine), r.startColumn);
    ranges.push_back(r);
  }
  auto before = [](const CommentRange& a, const CommentRange& b) {
    return std::tie(a.startLine, a.startColumn) < std::tie(b.startLine, b.startColumn);
  };
  std::sort(ranges.begin(), ranges.end(), before);
  CommentRanges apart;
  for (const CommentRange& r : ranges)
    if (apart.empty() || std::tie(apart.back().endLine, apart.back().endColumn) <=
                             std::tie(r.startLine, r.startColumn))
      apart.push_back(r);
  return apart;
}

std::vector<CommentSpan> ToSpans(const CommentRanges& ranges, const DocumentLines& lines) {
  std::vector<CommentSpan> spans;
  spans.reserve(ranges.size());
  for (const CommentRange& r : ranges)
    spans.push_back({{lines.Record(r.startLine), r.startColumn}, {lines.Record(r.endLine), r.endColumn}});
  return spans;
}

}  // namespace

void LanguageSupport::Install(EditorContext& ctx) {
  ctx.chooseLanguage = [this](Document& doc, std::string_view extension) {
    ChooseLanguage(doc, extension);
  };
  ctx.languageChanged = [this](Document& doc, LineRecord* line, int column, int ch) {
    Changed(doc, line, column, ch);
  };
  ctx.hasLineComments = [](Document& doc) {
    return doc.language && doc.language->Has(kLanguageLineComment);
  };
  ctx.checkBeforeSave = [this](Document& doc) { return CheckBeforeSave(doc); };
}

void LanguageSupport::ChooseLanguage(Document& doc, std::string_view extension) {
  doc.language = languages_.LanguageForExtension(extension);
  if (IsCLanguage(doc.language)) doc.flags |= kDocCSource;
  else doc.DropFlags(kDocCSource);
  doc.DropFlags(kDocFunctionsValid);
  ScanCommentSpans(doc);
}

void LanguageSupport::ScanCommentSpans(Document& doc, LineRecord* first, LineRecord* last) {
  DocumentLines lines(doc);
  CommentRules rules = doc.language ? CommentRulesOf(*doc.language) : CommentRules{};
  CommentRanges ranges;
  int from = -1, to = -1;
  if (first && doc.Has(kDocCommentsValid)) {
    ranges = ToRanges(doc.commentSpans, lines, rules);
    from = lines.IndexOf(first);
    to = last && last != first ? lines.IndexOf(last) : from;
    if (from < 0 || from >= lines.Count()) return;
    to = std::clamp(to, from, lines.Count() - 1);
  }
  RescanComments(rules, lines, ranges, from, to);
  doc.commentSpans = ToSpans(ranges, lines);
  doc.flags |= kDocCommentsValid;
}

const std::vector<CommentSpan>& LanguageSupport::CommentSpansOf(Document& doc) {
  if (!doc.Has(kDocCommentsValid)) ScanCommentSpans(doc);
  return doc.commentSpans;
}

void LanguageSupport::Changed(Document& doc, LineRecord* line, int, int) {
  if (!doc.language) return;
  // Mostly typing leaves the lines below as they were: then the typed line is all there is to read.
  if (UpdateLineComments(doc, CommentRulesOf(*doc.language), line)) return;
  // Spans an edit dropped are read again in full; otherwise the typed line is enough.
  auto spanLines = [&doc] {
    std::vector<std::pair<const LineRecord*, const LineRecord*>> lines;
    for (const CommentSpan& span : doc.commentSpans) lines.emplace_back(span.start.line, span.end.line);
    return lines;
  };
  const auto before = spanLines();
  ScanCommentSpans(doc, line, line);
  // A comment opened or closed on the line recolours the lines after it as well.
  if (spanLines() != before) doc.RequestRedraw(kRedrawAll);
}

std::string LanguageSupport::CheckBeforeSave(Document& doc) {
  if (!doc.language) return "";
  DocumentLines lines(doc);
  SourceText source{doc.name, lines};
  std::string message;
  int ok = 1;
  if (IsCLanguage(doc.language)) ok = CheckCSource(source, &message);
  else if (doc.language->name == "eiffel") ok = CheckEiffelSource(source, &message);
  else ok = CheckSource(*doc.language, source, &message);
  return ok ? "" : message;
}

int LanguageSupport::FindFunctions(Document& doc) {
  FunctionList& list = functions_[&doc];
  DocumentLines lines(doc);
  int found = doc.language ? mirel::FindFunctions(host_, *doc.language, {doc.name, lines}, list)
                           : (list.Clear(), 0);
  list.upToDate = true;
  doc.flags |= kDocFunctionsValid;
  return found;
}

int LanguageSupport::FindCFunctions(Document& doc) {
  FunctionList& list = functions_[&doc];
  DocumentLines lines(doc);
  int found = ScanCFunctions(lines, list);
  doc.flags |= kDocFunctionsValid;
  return found > 0 ? 1 : 0;
}

FunctionList& LanguageSupport::FunctionsOf(Document& doc) {
  if (!doc.Has(kDocFunctionsValid)) FindFunctions(doc);
  return functions_[&doc];
}

const FunctionEntry* LanguageSupport::FunctionAt(Document& doc, const LineRecord* line) {
  if (!doc.Has(kDocFunctionsValid)) {
    // Reading a very long text again after every key would stop the typing: there the name
    // comes back when the list is rebuilt for a command that needs it.
    if (!IsCLanguage(doc.language) || doc.lineCount > kLongDocumentLines) return nullptr;
    FindFunctions(doc);
  }
  return functions_[&doc].FunctionAt(doc.LineNumber(line));
}

const FunctionEntry* LanguageSupport::FindFunction(Document& doc, std::string_view name) {
  return FunctionsOf(doc).FindFunction(name);
}

}  // namespace mirel
