/*
 * Checks how string literals are turned into replacement text and source edits. ReplacementFor
 * picks the IndexString call or the table index from the style bits, and SourceEdits gathers every
 * literal on a line into one edit, adding each one's former text as a trailing "// <...>" comment.
 * When a literal continues onto later lines, those lines are folded into the edit for its first
 * line. ApplySourceEdits then writes the edits into a Document and marks it modified.
 */
#include "language/string_table_source.h"

#include <gtest/gtest.h>

#include "platform/scripted_host.h"

namespace mirel {
namespace {

// Builds an entry whose text and former text are the same and whose symbol comes from the "STR_"
// prefix. Positions are zero-based and the end column is exclusive: in "\tf(\"a\"" the opening
// quote of "a" is column 3 and the end is column 6.
StringEntry Literal(int number, const char* text, int line, int column, int endLine,
                    int endColumn) {
  StringEntry e;
  // Former holds the literal as it is written in the source; the continued-literal test overrides
  // it to keep the backslash.
  e.text = e.former = text;
  e.number = number;
  e.symbol = StringSymbol("STR_", number);
  e.line = line;
  e.column = column;
  e.endLine = endLine;
  e.endColumn = endColumn;
  return e;
}

TEST(StringTableSource, ReplacementsByStyle) {
  StringEntry e = Literal(7, "x", 0, 0, 0, 3);
  StringTableOptions options;
  // Default options give the numeric function form.
  EXPECT_EQ(ReplacementFor(e, options), "IndexString(7)");
  options.bits = kStringFunctionStyle | kStringSymbolic;
  // With kStringSymbolic the symbol replaces the number, padded to five digits by StringSymbol.
  EXPECT_EQ(ReplacementFor(e, options), "IndexString(STR_00007)");
  options.bits = kStringTableStyle | kStringSymbolic;
  options.table = "Tab";
  EXPECT_EQ(ReplacementFor(e, options), "Tab[7]");
  options.bits = 0;
  EXPECT_TRUE(SourceEdits({"\"x\""}, {e}, options).empty());
}

TEST(StringTableSource, TwoLiteralsOnALineGetTwoComments) {
  std::vector<std::string> lines = {"{", "\tf(\"a\", \"bc\");", "}"};
  auto edits = SourceEdits(lines, {Literal(0, "a", 1, 3, 1, 6), Literal(1, "bc", 1, 8, 1, 12)},
                           StringTableOptions{});
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].line, 1);
  EXPECT_EQ(edits[0].joined, 0);
  // Both replacements and both comments land in a single edit, and joined 0 means no later line
  // was taken in.
  EXPECT_EQ(edits[0].text, "\tf(IndexString(0), IndexString(1));// <a>// <bc>");
}

TEST(StringTableSource, ContinuedLiteralTakesItsLinesIntoTheFirst) {
  std::vector<std::string> lines = {"\ts = \"ab\\", "cd\"; t = \"e\";", "\tu = \"f\";"};
  StringEntry continued = Literal(0, "abcd", 0, 5, 1, 3);
  continued.former = "ab\\cd";
  auto edits = SourceEdits(lines, {continued, Literal(1, "e", 1, 9, 1, 12), Literal(2, "f", 2, 5, 2, 8)},
                           StringTableOptions{});
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0].text, "\ts = IndexString(0); t = IndexString(1);// <ab\\cd>// <e>");
  // joined counts the following lines folded into this edit, here one.
  EXPECT_EQ(edits[0].joined, 1);
  EXPECT_EQ(edits[1].line, 2);

  ScriptedHost host;
  BlockAllocator allocator(&host);
  Document doc(allocator, "a.c");
  for (const auto& t : lines) doc.Link(NewLineRecord(allocator, t), doc.Head());
  ASSERT_EQ(ApplySourceEdits(host, doc, edits), 1);
  // After applying, three lines become two: the second line is now part of the first, and the
  // third carries its own replacement.
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{edits[0].text, "\tu = IndexString(2);// <f>"}));
  EXPECT_TRUE(doc.Has(kDocModified));
}

}  // namespace
}  // namespace mirel
