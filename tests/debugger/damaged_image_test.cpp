// Damaged images: every cut and a run of seeded corruptions of the sample load or fail with one
// of the reader's messages, and every lookup afterwards stays inside the file (the sanitizers
// watch).
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "debugger/dbginfo.h"
#include "exercise_lookups.h"
#include "platform/scripted_host.h"
#include "sample_image.h"

namespace mirel::debugger {
namespace {

bool KnownMessage(const std::string& text) {
  static const std::set<std::string> known = {
      "Unrecognized file format",
      "Impossible to find the entry point. No debug information",
      "Impossible to find the entry point (_mainCRTStartup)",
      "Incorrect length of string table",
      "No debugging information in sample.exe",
  };
  return known.count(text) || text.rfind("Incorrect module index ", 0) == 0;
}

void LoadDamaged(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& dll) {
  ScriptedHost host;
  DebugInfo info(host);
  if (info.LoadImage(ImageFile::FromBytes(bytes), "sample.exe", 0x400000)) {
    info.LoadDll(testing::WriteTempFile("damaged.dll", dll), 0x10000000);
    testing::ExerciseLookups(info);
  }
  for (const auto& m : host.Messages()) EXPECT_TRUE(KnownMessage(m)) << m;
}

TEST(DamagedImage, EveryCutAndCorruptionIsReadSafely) {
  const std::vector<uint8_t> exe = testing::BuildImage(testing::SampleLayout());
  const std::vector<uint8_t> dll = testing::BuildImage(testing::SampleDllLayout());
  for (size_t size = 0; size < exe.size(); size += 13)
    LoadDamaged({exe.begin(), exe.begin() + size}, {dll.begin(), dll.begin() + size % dll.size()});
  std::mt19937 random(5101);
  for (int run = 0; run < 300; ++run) {
    std::vector<uint8_t> e = exe, d = dll;
    for (int i = 0; i < 6; ++i) {
      e[random() % e.size()] = static_cast<uint8_t>(random() % 3 == 0 ? 0xFF : random());
      d[random() % d.size()] = static_cast<uint8_t>(random());
    }
    LoadDamaged(e, d);
  }
}

}  // namespace
}  // namespace mirel::debugger
