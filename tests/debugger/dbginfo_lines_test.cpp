#include <gtest/gtest.h>

#include "debugger/dbginfo.h"
#include "platform/scripted_host.h"
#include "sample_image.h"

namespace mirel::debugger {
namespace {

class DebugInfoLines : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = testing::WriteTempFile("lines.exe", testing::BuildImage(testing::SampleLayout()));
    ASSERT_TRUE(info_.LoadImage(path_, 0x400000));
  }
  std::string path_;
  ScriptedHost host_;
  DebugInfo info_{host_};
};

TEST_F(DebugInfoLines, ModuleFunctionAndFileOfAddress) {
  EXPECT_EQ(info_.ModuleOfAddress(0x401000), 1);
  EXPECT_EQ(info_.ModuleOfAddress(0x40103F), 1);
  EXPECT_EQ(info_.ModuleOfAddress(0x401040), 2);
  EXPECT_EQ(info_.ModuleOfAddress(0x401060), 0);
  EXPECT_EQ(info_.FunctionOfAddress(1, 0x40102F)->name, "_main");
  EXPECT_EQ(info_.FunctionOfAddress(1, 0x401030)->name, "_helper");
  EXPECT_EQ(info_.FunctionOfAddress(2, 0x401030), nullptr);
  int range = -1;
  EXPECT_EQ(info_.SourceFileOfAddress(1, 0x401034, &range), 0);
  EXPECT_EQ(range, 1);
  EXPECT_EQ(info_.Modules()[1].currentSourceFile, 0);
  EXPECT_EQ(info_.SourceFileOfAddress(1, 0x401040), -1);
}

TEST_F(DebugInfoLines, LineOfAddress) {
  struct Case {
    uint32_t address;
    int module, line;  // module 0: no line
  };
  const Case cases[] = {
      {0x401000, 1, 3},  {0x401006, 1, 4},   // line starts
      {0x401007, 1, 4},  {0x40100F, 1, 4},   // inside line 4's code
      {0x40102F, 1, 9},  {0x401031, 1, 12},  // the last line of a range, a second range
      {0x401048, 2, 3},  {0x40105F, 2, 3},
      {0x401060, 0, 0},  {0x400FFF, 0, 0},
  };
  for (const auto& c : cases) {
    auto place = info_.LineOfAddress(c.address);
    if (c.module == 0) {
      EXPECT_FALSE(place) << std::hex << c.address;
      continue;
    }
    ASSERT_TRUE(place) << std::hex << c.address;
    EXPECT_EQ(place->module, c.module) << std::hex << c.address;
    EXPECT_EQ(place->file, 0);
    EXPECT_EQ(place->line, c.line) << std::hex << c.address;
  }
}

TEST_F(DebugInfoLines, AddressOfLineTakesTheNearestLineWithCode) {
  struct Case {
    int line, used;
    uint32_t address;
  };
  const Case cases[] = {
      {4, 4, 0x401006},   // exact
      {5, 4, 0x401006},   // equally near 4 and 6: the earlier entry
      {7, 6, 0x401010},   // nearer to 6 than to 9
      {8, 9, 0x401020},   // nearer to 9 (after it)
      {1, 3, 0x401000},   // before the first
      {200, 12, 0x401030}, // after the last, in the second range
  };
  for (const auto& c : cases) {
    LineAddress a = info_.AddressOfLine(1, 0, c.line);
    EXPECT_EQ(a.line, c.used) << c.line;
    EXPECT_EQ(a.address, c.address) << c.line;
  }
  EXPECT_EQ(info_.AddressOfLine(1, 1, 4).line, 0);
  EXPECT_EQ(info_.AddressOfLine(7, 0, 4).line, 0);
}

TEST_F(DebugInfoLines, ModuleOfSourceFileByBaseName) {
  auto place = info_.ModuleOfSourceFile("C:\\work\\TWO.C");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->module, 2);
  EXPECT_EQ(place->file, 0);
  EXPECT_EQ(info_.ModuleOfSourceFile("/elsewhere/one.h")->module, 1);
  EXPECT_FALSE(info_.ModuleOfSourceFile("three.c"));
}

TEST_F(DebugInfoLines, FunctionLineCache) {
  FunctionRecord& main = *info_.Modules()[1].functions[0];
  ASSERT_TRUE(info_.FunctionLines(1, main));
  EXPECT_EQ(main.sourceFile, 0);
  EXPECT_EQ(main.range, 0);
  EXPECT_EQ(main.firstEntry, 0u);
  EXPECT_EQ(main.lineCount, 4u);
  FunctionRecord& helper = *info_.Modules()[1].functions[1];
  ASSERT_TRUE(info_.FunctionLines(1, helper));
  EXPECT_EQ(helper.range, 1);
  EXPECT_EQ(helper.lineCount, 1u);
}

TEST_F(DebugInfoLines, CurrentScope) {
  ASSERT_TRUE(info_.SetCurrentScope(1, 0x401004));
  EXPECT_EQ(info_.Scope().module, 1);
  EXPECT_EQ(info_.Scope().function->name, "_main");
  EXPECT_EQ(info_.Scope().functionStart, 0x401000u);
  EXPECT_EQ(info_.Scope().functionEnd, 0x401030u);
  // A function whose start no source range holds keeps the scope as it was.
  auto files = std::move(info_.Modules()[2].sourceFiles);
  info_.Modules()[2].sourceFiles.clear();
  EXPECT_FALSE(info_.SetCurrentScope(2, 0x401044));
  EXPECT_EQ(info_.Scope().function->name, "_main");
  info_.Modules()[2].sourceFiles = std::move(files);
  ASSERT_TRUE(info_.SetCurrentScope(2, 0x401044));
  EXPECT_EQ(info_.Scope().function->name, "_twice");
  // Code without a function record: the COFF symbol at or after it names a stand-in, which ends
  // where the next symbol begins.
  ASSERT_TRUE(info_.SetCurrentScope(2, 0x401060));
  EXPECT_EQ(info_.Scope().function->name, "_GetLastError@0");
  EXPECT_EQ(info_.Scope().functionStart, 0x401060u);
  EXPECT_EQ(info_.Scope().functionEnd, 0x404034u);
}

}  // namespace
}  // namespace mirel::debugger
