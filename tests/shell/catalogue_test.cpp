/*
 * Checks the message catalogue against a shared tab-separated table, and checks how ids with no
 * row and duplicate ids are handled. It also tests the message boxes and the date text built on
 * the catalogue. The table test reads each row's id and second column, unescapes the text and
 * compares it with Text(id). A ScriptedHost records what each box would show.
 */
#include "shell/catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/scripted_host.h"
#include "shell/date_text.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// The shared table keeps \n, \t and \" as escapes; every other backslash stands for itself.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash followed by any other character, or at the very end, is copied as is: "a\\b"
    // keeps both characters, while "a\\n" becomes 'a' and a newline.
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 't' || s[i + 1] == '"')) {
      out += s[i + 1] == 'n' ? '\n' : s[i + 1] == 't' ? '\t' : '"';
      // Step past the escaped letter so it is not copied a second time.
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

TEST(Catalogue, EveryRowOfTheSharedTableHasItsText) {
  std::ifstream in(std::string(MIREL_SHARED_DIR) + "/catalogue.tsv");
  if (!in) GTEST_SKIP() << "shared table not beside the checkout";
  std::string line;
  // The first line is a header and is dropped.
  std::getline(in, line);
  int rows = 0;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    // The text is the second column, between the first and second tab; with no second tab, npos
    // makes substr run to the end of the line.
    auto tab2 = line.find('\t', tab + 1);
    unsigned id = static_cast<unsigned>(std::stoul(line.substr(0, tab)));
    EXPECT_EQ(Text(id), Unescape(line.substr(tab + 1, tab2 - tab - 1))) << id;
    ++rows;
  }
  // Guards against a table cut short or read from the wrong file: more than 300 rows must have
  // matched.
  EXPECT_GT(rows, 300);
}

TEST(Catalogue, AbsentIdsAreEmptyAndIdsUnique) {
  // Ids with no row, including 0 and the top of the 16-bit range, give an empty string, which
  // EXPECT_STREQ could not compare if it were null.
  EXPECT_STREQ(Text(0), "");
  EXPECT_STREQ(Text(4234), "");
  EXPECT_STREQ(Text(65535), "");
  std::set<unsigned> ids;
  // insert returns false in second for an id already seen, so each duplicate row fails with its id
  // printed.
  for (const auto& r : CatalogueRows()) EXPECT_TRUE(ids.insert(r.id).second) << r.id;
  EXPECT_STREQ(Text(1031), "const");
  EXPECT_STREQ(Text(1032), "");
  EXPECT_EQ(std::string(Text(4552)), "%s:\n%d lines longuer than 500 characters were truncated");
}

TEST(Messages, BoxesUseTheirTitlesAndCuts) {
  ScriptedHost host;
  // A 300-character text comes back cut to 254 characters.
  ErrorBox(host, std::string(300, 'x'));
  EXPECT_EQ(host.shown[0].title, "Error");
  EXPECT_EQ(host.shown[0].text.size(), 254u);
  EXPECT_EQ(host.restoreCount, 1);
  InfoBox(host, 4001);
  EXPECT_EQ(host.shown[1].title, "Information");
  EXPECT_EQ(host.shown[1].text, "Line too long!");
  host.answers.push_back(Answer::Yes);
  // The first question takes the queued Yes and gives 1; with the queue now empty the second gives
  // 0.
  EXPECT_EQ(AskYesNo(host, 4051), 1);
  EXPECT_EQ(AskYesNo(host, 4051), 0);
  InternalError(host, 29512);
  EXPECT_EQ(host.Messages().back(), "InternalError 29512");
}

TEST(DateText, NoLeadingZeros) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  // tm_isdst -1 lets mktime decide on daylight saving, so the local time read back stays 7:03:09.
  t.tm_isdst = -1;
  // No field has a leading zero, and tm_mon 0 prints as month 1.
  EXPECT_EQ(DateTimeText(std::mktime(&t)), "2026.1.5.7.3.9");
}

}  // namespace
}  // namespace mirel
