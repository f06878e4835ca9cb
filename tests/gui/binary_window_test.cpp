/*
 * Tests the hex view window. A sparse 1 GiB file must open at once, showing its first row and the
 * status line, and the End, Home and PageDown keys must move the offset by whole bytes and rows of
 * 16. Closing an MDI child with overwritten bytes goes through the scripted host: Cancel keeps the
 * window and its change, and Yes writes the change to disk.
 */
#include "gui/binary_window.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "gui_test_app.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

TEST(BinaryWindow, OpensAGigabyteFileAtOnceAndScrolls) {
  TestApp();
  auto name = (std::filesystem::temp_directory_path() / "mirel-big.bin").string();
  {
    std::ofstream out(name, std::ios::binary);
    out << "HEAD";
  }
  std::filesystem::resize_file(name, 1ull << 30);  // sparse: nothing is read until shown
  ScriptedHost host;
  BinaryWindow window(host);
  window.resize(600, 300);
  window.show();
  ASSERT_TRUE(window.Open(name));
  ASSERT_FALSE(window.RowTexts().isEmpty());
  // The file begins with the bytes of "HEAD", and the sparse rest reads as zeros.
  EXPECT_TRUE(window.RowTexts()[0].startsWith("      0  48 45 41 44 00"));
  // 1073741824 is 1 << 30, at position 0 (0.00%).
  EXPECT_EQ(host.status, "Size 1073741824, Position: [0] [0x0]  ( 0.00%)");
  QTest::keyClick(&window, Qt::Key_End);
  // End goes to the last byte, which is one less than the size.
  EXPECT_EQ(window.View().Offset(), (1ull << 30) - 1);
  QTest::keyClick(&window, Qt::Key_Home);
  QTest::keyClick(&window, Qt::Key_PageDown);
  // One page is RowsPerPage rows of 16 bytes, so 20 rows give offset 320.
  EXPECT_EQ(window.View().Offset(), 16u * window.View().RowsPerPage());
  std::filesystem::remove(name);
}

TEST(BinaryWindow, ClosingWithChangedBytesAsksFirst) {
  TestApp();
  auto name = (std::filesystem::temp_directory_path() / "mirel-close.bin").string();
  std::ofstream(name, std::ios::binary) << "abcd";
  auto onDisk = [&name] {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ScriptedHost host;
  QMdiArea area;
  auto* window = new BinaryWindow(host);
  ASSERT_TRUE(window->Open(name));
  QMdiSubWindow* sub = area.addSubWindow(window);
  area.show();
  window->View().File().Overwrite(0, "X");

  // Cancel stops the close, so close() returns false and the window stays open.
  host.answers = {Answer::Cancel};
  EXPECT_FALSE(sub->close());  // kept, changes and all
  EXPECT_TRUE(window->View().File().Modified());

  // Yes saves before closing, so the file on disk now starts with the overwritten byte.
  host.answers = {Answer::Yes};
  EXPECT_TRUE(sub->close());
  EXPECT_EQ(onDisk(), "Xbcd");
  std::filesystem::remove(name);
}

}  // namespace
}  // namespace mirel
