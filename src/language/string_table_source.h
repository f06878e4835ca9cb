#pragma once
// Replacing the extracted literals in the source by references to the table, each former text
// kept in a "// <...>" comment at the end of its line.
#include <string>
#include <vector>

#include "editor/document.h"
#include "language/string_table_entry.h"

namespace mirel {

// The text that takes a literal's place: IndexString(n) or IndexString(STR_0000n) in function
// style, StrTab[n] in table style; empty when the options ask for no replacement.
std::string ReplacementFor(const StringEntry& entry, const StringTableOptions& options);

// The new text of a line whose literals were replaced. A literal continued over lines takes
// them into the first one: `joined` lines after it go away.
struct SourceEdit {
  int line = 0;
  std::string text;
  int joined = 0;
};

// The edits for entries in text order; none when the options replace nothing.
std::vector<SourceEdit> SourceEdits(const std::vector<std::string>& lines,
                                    const std::vector<StringEntry>& entries,
                                    const StringTableOptions& options);

// Puts the edits into the document and asks for the colouring to be rebuilt. 0 when memory ran
// short (the message was shown; the edits below that line are made).
int ApplySourceEdits(Host& host, Document& doc, const std::vector<SourceEdit>& edits);

}  // namespace mirel
