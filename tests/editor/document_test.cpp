/*
 * Tests line records, whose capacity is the text length rounded up to a multiple of 16, and the
 * allocator's record blocks. Also tests the document list, which keeps case-insensitive name
 * order. Leading blanks are converted between spaces and tabs, with tabs four columns wide.
 */
#include "editor/document.h"

#include "editor/document_list.h"
#include "editor/leading_blanks.h"
#include "editor/record_block.h"
#include "editor_fixture.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

class DocumentTest : public EditorTest {};

TEST_F(DocumentTest, CapacityIsTheLengthRoundedTo16) {
  const std::pair<int, int> cases[] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {497, 512}};
  // For example, 17 gives 32, the next multiple of 16, and 0 still gives 16.
  for (auto [length, capacity] : cases) EXPECT_EQ(LineCapacity(length), capacity) << length;
  LineRecord* line = NewLineRecord(allocator, "abc", 40);
  // With 40 passed, the capacity is 48, which is what LineCapacity gives for 40. The text stays
  // terminated by a zero byte.
  EXPECT_EQ(line->capacity, 48);
  EXPECT_EQ(line->Text(), "abc");
  EXPECT_EQ(line->Chars()[3], 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(line) % alignof(LineRecord), 0u);
  FreeLineRecord(allocator, line);
  EXPECT_EQ(allocator.BytesInUse(), 0u);
}

// Records hold pointers: every block size must give 8-byte alignment, also from the size
// classes whose blocks lie on 4-byte boundaries.
TEST_F(DocumentTest, RecordBlocksAreAlignedForPointers) {
  std::vector<void*> blocks;
  for (std::size_t n = 1; n <= 1100; n += 3) {
    void* block = AllocateRecord(allocator, n);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u) << n;
    blocks.push_back(block);
  }
  for (void* block : blocks) allocator.Release(block);
  EXPECT_EQ(allocator.BytesInUse(), 0u);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(DocumentTest, ListIsSortedByNameWithoutRegardToCase) {
  DocumentList list(allocator);
  for (const char* name : {"/b.c", "/A.c", "/c.c"}) list.Find(name, true);
  // Lookup ignores case, so /a.C finds /A.c, which sorts first.
  EXPECT_EQ(list.Find("/a.C", false), list.All()[0].get());
  EXPECT_EQ(list.Find("/B.C", true), list.All()[1].get());
  EXPECT_EQ(list.All().size(), 3u);
  EXPECT_EQ(list.Find("/d.c", false), nullptr);
  Document* shown = list.Find("/c.c", false);
  shown->viewCount = 1;
  // A document that a view still shows is not removed; Remove returns false and keeps it.
  EXPECT_FALSE(list.Remove(shown));
  shown->viewCount = 0;
  EXPECT_TRUE(list.Remove(shown));
  EXPECT_EQ(list.All().size(), 2u);
}

TEST_F(DocumentTest, LeadingBlanksConversions) {
  struct Case {
    std::string line, tabs, spaces;
  };
  const Case cases[] = {
      {"   x", "   x", "   x"},  // shorter than a tab: left alone
      {"     x", "\t x", "     x"},    {"  \t  x", "\t  x", "      x"},
      {"\t\tx", "\t\tx", "        x"}, {" \t x", "\t x", "     x"},
      {"x  ", "x  ", "x  "},           {"", "", ""},
  };
  // Five leading spaces become a tab and a space, and two tabs become eight spaces. Blanks after
  // the text, and lines without leading blanks, are not changed.
  for (const Case& c : cases) {
    auto doc = MakeDoc({c.line});
    ASSERT_EQ(SpacesToTabs(ctx, *doc), 1);
    EXPECT_EQ(doc->Lines()[0], c.tabs) << c.line;
    auto other = MakeDoc({c.line});
    ASSERT_EQ(TabsToSpaces(ctx, *other), 1);
    EXPECT_EQ(other->Lines()[0], c.spaces) << c.line;
    EXPECT_TRUE(other->Has(kDocModified));
  }
}

TEST_F(DocumentTest, ConversionKeepsCaretAndTopLine) {
  auto doc = MakeDoc({"\t\t\t\tabc", "\tx"}, 0, 5);
  doc->saved.top = {doc->LineAt(1), 0};
  ASSERT_EQ(TabsToSpaces(ctx, *doc), 1);
  EXPECT_EQ(doc->Lines(), (Lines{std::string(16, ' ') + "abc", "    x"}));
  EXPECT_EQ(CaretOf(*doc), (std::pair<int, int>(0, 5)));
  EXPECT_EQ(doc->saved.top.line, doc->LineAt(1));
  doc->flags |= kDocReadOnly;
  // A read-only document is not converted, and the command returns 0.
  EXPECT_EQ(SpacesToTabs(ctx, *doc), 0);
}

}  // namespace
}  // namespace mirel
