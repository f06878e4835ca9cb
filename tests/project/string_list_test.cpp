/*
 * Checks StringList: Add puts each new entry first and returns false for an exact duplicate;
 * Remove returns false when nothing matched.
 */
#include "project/string_list.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

TEST(StringList, NewEntriesGoFirstAndNoneTwice) {
  StringList list;
  EXPECT_TRUE(list.Add("a"));
  EXPECT_TRUE(list.Add("b"));
  EXPECT_FALSE(list.Add("a"));
  EXPECT_TRUE(list.Add("A"));  // the comparison heeds case
  EXPECT_EQ(list.items(), (std::vector<std::string>{"A", "b", "a"}));
  EXPECT_TRUE(list.Remove("b"));
  EXPECT_FALSE(list.Remove("b"));
  EXPECT_EQ(list.items(), (std::vector<std::string>{"A", "a"}));
}

}  // namespace
}  // namespace mirel
