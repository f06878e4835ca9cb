/*
 * Runs the go-to and representation dialogs against a scripted host whose queued callbacks fill in
 * each form in turn, checking that a bad hex entry is reported and the form is shown again.
 */
#include "binedit/binary_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scripted_host.h"

namespace mirel {
namespace {

TEST(BinaryDialogs, GoToRefusesBadHexAndStaysOpen) {
  auto name = (std::filesystem::temp_directory_path() / "mirel-dialogs.bin").string();
  std::ofstream(name, std::ios::binary) << std::string(300, 'x');
  ScriptedHost host;
  BinaryView view(host);
  ASSERT_TRUE(view.Open(name));
  // This first answer is rejected, so the dialog shows the form a second time and the next queued
  // callback fills it.
  host.forms.push_back([](Form& f) { f.Find(11)->value = "1z"; f.Find(12)->checked = true; return kIdOk; });
  host.forms.push_back([](Form& f) { f.Find(11)->value = "ff"; return kIdOk; });
  EXPECT_TRUE(AskGoTo(host, view));
  EXPECT_TRUE(host.Showed("1z: incorrect hexadecimal number"));
  // 0xff is 255, which lies inside the 300-byte file.
  EXPECT_EQ(view.Offset(), 255u);

  // Representation choices are keyed as 100 plus the enum value.
  host.forms.push_back([](Form& f) { f.Find(100 + static_cast<int>(Representation::SignedShort))->checked = true; return kIdOk; });
  EXPECT_TRUE(AskRepresentation(host, view));
  EXPECT_EQ(view.GetRepresentation(), Representation::SignedShort);
  std::filesystem::remove(name);
}

}  // namespace
}  // namespace mirel
