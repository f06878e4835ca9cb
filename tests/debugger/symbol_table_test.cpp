#include "debugger/symbol_table.h"

#include <gtest/gtest.h>

namespace mirel::debugger {
namespace {

TEST(SymbolTable, HashFoldsWordsAndTailIgnoringCase) {
  // "main": one word 0x4E49414D after the case mask, rotated by 4: 0xE49414D4.
  EXPECT_EQ(SymbolTable::Hash("main"), 0x0D4u);
  // "ab": no whole word; the tail folds 'B' then 'A' from the end: 0x424100.
  EXPECT_EQ(SymbolTable::Hash("ab"), 0x100u);
  EXPECT_EQ(SymbolTable::Hash("Counter_7"), SymbolTable::Hash("COUNTER_7"));
  EXPECT_EQ(SymbolTable::Hash(""), 0u);
}

TEST(SymbolTable, LookupIsExactAndTheLatestOfANameWins) {
  SymbolTable t;
  t.Add({.name = "count", .address = 1});
  t.Add({.name = "COUNT", .address = 2});
  t.Add({.name = "count", .address = 3});
  ASSERT_NE(t.Find("count"), nullptr);
  EXPECT_EQ(t.Find("count")->address, 3u);
  EXPECT_EQ(t.Find("COUNT")->address, 2u);
  EXPECT_EQ(t.Find("Count"), nullptr);
}

}  // namespace
}  // namespace mirel::debugger
