/*
 * Reads a fixture archive in which one log is given a second line, and checks the text listing of
 * its revision tree. The header fields come first. Each revision follows in record order as a
 * block with its date, author, state, branches, next and locker, and its log's extra lines are
 * indented under the first.
 */
#include "cms/cms_listing.h"

#include <gtest/gtest.h>

#include "cms/text_mode.h"
#include "cms_test_support.h"

namespace mirel {
namespace {

TEST(CmsListing, HeaderThenEveryRevisionInRecordOrder) {
  std::string text = FromDiskText(test::Fixture("branches.cms"));
  // The 14 characters replaced are exactly "@three added\n@", so the log of 1.2 becomes two lines.
  text.replace(text.find("@three added\n@"), 14, "@three added\nand more\n@");
  test::Reading r(ToDiskText(text));
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  ReadAllLogs(*r.reader);
  const std::string listing = RevisionTreeListing(r.archive.header);
  // Only the text before the first '-' is compared, and it must be the whole header block.
  EXPECT_EQ(listing.substr(0, listing.find("-")),
            "head:     1.3\n"
            "branch:\n"
            "access:   joe ann\n"
            "symbols:  rel1:1.2 side:1.2.1\n"
            "locks:    ann:1.2.1.2\n"
            "version:  2\n"
            "binary:   0\n");
  EXPECT_NE(listing.find("revision: 1.2\n"
                         "date:     2001.1.2.10.0.0\n"
                         "author:   ann\n"
                         "state:    Rel\n"
                         "branches: 1.2.1.1\n"
                         "next:     1.1\n"
                         "locker:\n"
                         "log:      three added\n"
                         "          and more\n"),
            std::string::npos);
  EXPECT_LT(listing.find("revision: 1.1\n"), listing.find("revision: 1.2.1.1\n"));
  EXPECT_NE(listing.find("locker:   ann\nlog:      zero, and b1 loses its line end\n"),
            std::string::npos);
}

}  // namespace
}  // namespace mirel
