#include "language/string_table_source.h"

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

std::string ReplacementFor(const StringEntry& entry, const StringTableOptions& options) {
  if (options.Has(kStringFunctionStyle)) {
    std::string argument =
        options.Has(kStringSymbolic) ? entry.symbol : std::to_string(entry.number);
    return options.function + "(" + argument + ")";
  }
  if (options.Has(kStringTableStyle))
    return Format("%s[%d]", options.table.c_str(), entry.number);
  return "";
}

std::vector<SourceEdit> SourceEdits(const std::vector<std::string>& lines,
                                    const std::vector<StringEntry>& entries,
                                    const StringTableOptions& options) {
  std::vector<SourceEdit> edits;
  if (!options.Has(kStringFunctionStyle) && !options.Has(kStringTableStyle)) return edits;
  std::size_t i = 0;
  while (i < entries.size()) {
    SourceEdit edit;
    edit.line = entries[i].line;
    std::string comments;
    int line = edit.line;
    std::size_t column = 0;
    // Every literal that starts on the line being built, including one that starts on the line
    // where a continued literal before it ended.
    do {
      const StringEntry& e = entries[i++];
      edit.text += lines[line].substr(column, e.column - column);
      edit.text += ReplacementFor(e, options);
      comments += "// <" + e.former + ">";
      line = e.endLine;
      column = static_cast<std::size_t>(e.endColumn);
    } while (i < entries.size() && entries[i].line == line);
    edit.text += lines[line].substr(column) + comments;
    edit.joined = line - edit.line;
    edits.push_back(std::move(edit));
  }
  return edits;
}

int ApplySourceEdits(Host& host, Document& doc, const std::vector<SourceEdit>& edits) {
  // From the last edit back, so that lines a continued literal takes away do not move the
  // lines of the edits still to come.
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
    const SourceEdit& edit = *it;
    LineRecord* line = doc.LineAt(edit.line);
    for (int j = 0; j < edit.joined; ++j) doc.FreeLine(line->next);
    if (!doc.Splice(line, 0, line->length, edit.text)) {
      NoMemory(host);
      doc.MarkModified(kRedrawAll);
      return 0;
    }
  }
  doc.ClampColumns();
  doc.MarkModified(kRedrawAll);
  return 1;
}

}  // namespace mirel
