/*
 * Tests of DebugInfo loading on synthetic images that the sample_image helpers build from an
 * ImageLayout, write to a temporary file and load at 0x400000. They cover the PE headers, the
 * CodeView modules, functions, locals and line ranges, name lookups scoped by the current module,
 * types, the entry function, imports with their stubs, and DLLs. They also cover damaged or
 * unusable input: each refusal must leave exactly the expected message on the ScriptedHost, whose
 * Messages() every test inspects.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "debugger/dbginfo.h"
#include "platform/scripted_host.h"
#include "sample_image.h"

namespace mirel::debugger {
namespace {

using testing::BuildImage;
using testing::Bytes;
using testing::ImageLayout;
using testing::SampleLayout;
using testing::WriteTempFile;

// Every expected address is this base plus an RVA of the sample, for example code at 0x401000 for
// RVA 0x1000.
constexpr uint32_t kBase = 0x400000;

// Every call writes to the same temporary name, sample.exe. attaching changes the refusal message
// and whether a quit is requested.
bool Load(DebugInfo& info, const ImageLayout& layout, bool attaching = false) {
  return info.LoadImage(WriteTempFile("sample.exe", BuildImage(layout)), kBase, attaching);
}

TEST(DebugInfoLoad, ReadsHeadersModulesFunctionsAndLocals) {
  ScriptedHost host;
  DebugInfo info(host);
  ASSERT_TRUE(Load(info, SampleLayout()));
  EXPECT_TRUE(host.Messages().empty());
  const ImageInfo& image = info.Image();
  EXPECT_EQ(image.codeBase, 0x401000u);
  EXPECT_EQ(image.codeEnd, 0x401200u);
  EXPECT_EQ(image.dataStart, 0x402000u);
  EXPECT_EQ(image.dataEnd, 0x402300u);
  EXPECT_TRUE(image.console);
  EXPECT_TRUE(image.codeView);

  const auto& modules = info.Modules();
  ASSERT_EQ(modules.size(), 3u);
  EXPECT_EQ(modules[1].name, "one.obj");
  EXPECT_EQ(modules[1].codeStart, 0x401000u);
  EXPECT_EQ(modules[1].codeEnd, 0x401040u);
  EXPECT_EQ(modules[2].codeStart, 0x401040u);
  ASSERT_EQ(modules[1].functions.size(), 2u);
  const FunctionRecord& main = *modules[1].functions[0];
  EXPECT_EQ(main.name, "_main");
  EXPECT_EQ(main.kind, 0x205);
  EXPECT_EQ(main.start, 0x401000u);
  EXPECT_EQ(main.afterPrologue, 0x401003u);
  EXPECT_EQ(main.epilogue, 0x40102Du);
  EXPECT_EQ(main.end, 0x401030u);
  ASSERT_EQ(main.locals.size(), 3u);
  EXPECT_EQ(main.locals[0].name, "i");
  // Locals in the frame have negative offsets, parameters positive ones, and register locals hold
  // a register number instead.
  EXPECT_EQ(main.locals[0].value, -4);
  EXPECT_FALSE(main.locals[0].InRegister());
  EXPECT_EQ(main.locals[1].name, "r");
  EXPECT_EQ(main.locals[1].value, kRegEbx);
  EXPECT_TRUE(main.locals[1].InRegister());
  EXPECT_EQ(main.locals[2].value, 8);
  // The locals after the procedure are not taken for the next procedure's.
  EXPECT_TRUE(modules[1].functions[1]->locals.empty());
  EXPECT_EQ(modules[1].functions[1]->kind, 0x204);

  ASSERT_EQ(modules[1].sourceFiles.size(), 1u);
  const SourceFileRecord& one = modules[1].sourceFiles[0];
  EXPECT_EQ(one.name, "/src/one.c");
  ASSERT_EQ(one.ranges.size(), 2u);
  EXPECT_EQ(one.ranges[0].addresses, (std::vector<uint32_t>{0x401000, 0x401006, 0x401010, 0x401020}));
  EXPECT_EQ(one.ranges[0].lines, (std::vector<uint16_t>{3, 4, 6, 9}));
  EXPECT_EQ(one.ranges[1].lines, (std::vector<uint16_t>{12}));
}

TEST(DebugInfoLoad, DebugDirectoryInDebugSectionOrRdataGivesTheSameTables) {
  ScriptedHost host;
  DebugInfo inRdata(host), inDebug(host);
  ImageLayout layout = SampleLayout();
  // The default layout puts the directory in .rdata, and debugSection moves it to its own section.
  ASSERT_TRUE(Load(inRdata, layout));
  layout.debugSection = true;
  ASSERT_TRUE(Load(inDebug, layout));
  // A directory that names the area twice describes the modules once.
  DebugInfo twice(host);
  // Two directory entries naming the same CodeView area still give three modules, not five.
  layout.codeViewEntries = 2;
  ASSERT_TRUE(Load(twice, layout));
  EXPECT_EQ(twice.DebugDirectory().size(), 2u);
  for (DebugInfo* info : {&inRdata, &inDebug, &twice}) {
    EXPECT_TRUE(info->Image().codeView);
    ASSERT_EQ(info->Modules().size(), 3u);
    EXPECT_EQ(info->Modules()[2].sourceFiles[0].name, "/src/two.c");
    EXPECT_NE(info->SymbolByName("total"), nullptr);
    EXPECT_EQ(info->Types().Count(), 6u);
  }
  EXPECT_TRUE(host.Messages().empty());
}

TEST(DebugInfoLoad, HeadersOnlyLeaveCodeViewAndImportsAlone) {
  ScriptedHost host;
  DebugInfo info(host);
  // Reads the headers and the COFF symbols only: no CodeView modules and no imports.
  ASSERT_TRUE(info.LoadImageHeaders(WriteTempFile("headers.exe", BuildImage(SampleLayout())), kBase));
  EXPECT_EQ(info.Image().codeBase, 0x401000u);
  EXPECT_FALSE(info.Image().codeView);
  EXPECT_TRUE(info.Modules().empty());
  EXPECT_TRUE(info.Imports().empty());
  EXPECT_EQ(info.CoffSymbolByName("_main"), 0x401000u);
}

TEST(DebugInfoLoad, RefusesFilesItCannotUse) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool attaching;
    const char* message;
  };
  ImageLayout noSymbols = SampleLayout();
  noSymbols.noSymbolTable = true;  // a CodeView directory alone is not enough
  std::vector<uint8_t> lost = BuildImage(SampleLayout());
  // 0x100 bytes keep the PE header but none of what it points to.
  lost.resize(0x100);  // the PE header is there, the rest is cut off
  const Case cases[] = {
      {"not an executable", {'#', '!', '/', 'b'}, false, "Unrecognized file format"},
      {"empty file", {}, false, "Unrecognized file format"},
      {"PE header outside the file", {'M', 'Z', 0, 0}, false, "Unrecognized file format"},
      {"no COFF symbols", BuildImage(noSymbols), false, "No debugging information in *"},
      {"no COFF symbols when attaching", BuildImage(noSymbols), true,
       "Impossible to attach\nNo debug information in executable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost host;
    DebugInfo info(host);
    const std::string path = WriteTempFile("bad.exe", c.bytes);
    EXPECT_FALSE(info.LoadImage(path, kBase, c.attaching));
    ASSERT_EQ(host.Messages().size(), 1u);
    std::string expected = c.message;
    // A trailing '*' stands for the path, which the real message ends with.
    if (expected.back() == '*') expected = expected.substr(0, expected.size() - 1) + path;
    EXPECT_EQ(host.Messages()[0], expected);
    // Only a failed attach asks the debugger to quit.
    EXPECT_EQ(info.QuitRequested(), c.attaching);
  }
  ScriptedHost host;
  DebugInfo info(host);
  EXPECT_FALSE(info.LoadImage("/nonexistent/dir/x.exe", kBase));
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Couldn't open file"});
}

TEST(DebugInfoLoad, SymbolsStaticsAndConstantsByName) {
  ScriptedHost host;
  DebugInfo info(host);
  ASSERT_TRUE(Load(info, SampleLayout()));
  // Two modules with a static of one name: each finds its own while it is current.
  info.SetCurrentModule(1);
  ASSERT_NE(info.SymbolByName("count"), nullptr);
  EXPECT_EQ(info.SymbolByName("count")->address, 0x402000u);
  info.SetCurrentModule(2);
  EXPECT_EQ(info.SymbolByName("count")->address, 0x402004u);
  // StaticByName is not narrowed to the current module: it still gives module 1's count.
  EXPECT_EQ(info.StaticByName("count")->address, 0x402000u);
  EXPECT_EQ(info.SymbolByName("total")->address, 0x402008u);
  ASSERT_NE(info.SymbolByName("_twice"), nullptr);
  EXPECT_EQ(info.SymbolByName("_twice")->function, info.Modules()[2].functions[0].get());

  // A string constant belongs to its module.
  EXPECT_EQ(info.ConstantByName("VERSION"), nullptr);
  info.SetCurrentModule(1);
  const SymbolRecord* version = info.ConstantByName("VERSION");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->typeIndex, kStringConstantType);
  EXPECT_EQ(std::stoi(version->text), 42);

  // Functions are found by the undecorated name: "main" finds _main, and "_main" finds nothing.
  EXPECT_EQ(info.FunctionByName("main"), info.Modules()[1].functions[0].get());
  EXPECT_EQ(info.FunctionByName("helper")->start, 0x401030u);
  EXPECT_EQ(info.FunctionByName("_main"), nullptr);
  EXPECT_EQ(info.NameOfAddress(0x401040), "_twice");
  // Only an exact start address has a name.
  EXPECT_EQ(info.NameOfAddress(0x401041), "");
  // A name longer than the 8 bytes of a COFF symbol's name field is read from the string table.
  EXPECT_EQ(info.CoffSymbolByName("_a_rather_long_name"), 0x401070u);
  EXPECT_EQ(info.CoffSymbolByName("_GetLastError@0"), 0x401060u);
  EXPECT_EQ(info.CoffSymbolByName("_missing"), 0u);
}

TEST(DebugInfoLoad, TypesByIndexTagAndSize) {
  ScriptedHost host;
  DebugInfo info(host);
  ASSERT_TRUE(Load(info, SampleLayout()));
  EXPECT_EQ(info.TypeByTag("point"), 1u);
  EXPECT_EQ(info.TypeByTag("table"), 3u);
  EXPECT_EQ(info.TypeByTag("number"), 5u);
  // Enumerations are skipped even though 0x1005 is named colour.
  EXPECT_EQ(info.TypeByTag("colour"), 0u);  // enumerations are not found by tag
  EXPECT_EQ(info.TypeByTag("poin"), 0u);
  // Indices from 0x1000 are records of the sample's six types, and lower ones are primitives sized
  // without a record. 0x1006 lies past the last record and gives 0, as do 0x1004 and 0x1001.
  const std::pair<uint16_t, uint32_t> sizes[] = {
      {0x1000, 8}, {0x1002, 40}, {0x1003, 4}, {0x1004, 0}, {0x1005, 4}, {0x1001, 0},
      {0x74, 4},   {0x70, 1},    {0x11, 2},   {0x76, 8},   {0x470, 4},  {0x1006, 0}};
  for (auto [index, size] : sizes) EXPECT_EQ(info.SizeOfType(index), size) << std::hex << index;
  EXPECT_TRUE(info.TypeRecord(0x1006).empty());
  EXPECT_TRUE(info.TypeRecord(0x74).empty());
  EXPECT_EQ(info.TypeRecord(0x1003).U16(6), 0x1000);
  EXPECT_EQ(info.Types().NameOf(0x1005), "colour");
  EXPECT_TRUE(IsPrimitivePointer(0x470));
  EXPECT_TRUE(IsPrimitivePointer(2));
  EXPECT_FALSE(IsPrimitivePointer(0x74));
  // The first field entry starts at offset 4, and its next gives where y's entry starts.
  auto y = ReadFieldEntry(info.TypeRecord(0x1001), ReadFieldEntry(info.TypeRecord(0x1001), 4)->next);
  ASSERT_TRUE(y);
  EXPECT_EQ(y->name, "y");
  EXPECT_EQ(y->offset, 4);
}

TEST(DebugInfoLoad, EntryFunctionAndItsModule) {
  ScriptedHost host;
  DebugInfo info(host);
  ASSERT_TRUE(Load(info, SampleLayout()));
  auto entry = info.FindEntryFunction();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->address, 0x401000u);
  EXPECT_EQ(entry->programKind, kOrdinaryProgram);
  EXPECT_EQ(info.Scope().module, 1);
}

TEST(DebugInfoLoad, EntryFunctionMissing) {
  ScriptedHost host;
  DebugInfo info(host);
  ImageLayout layout = SampleLayout();
  // An empty CodeView area: the image still loads, but the entry cannot be found.
  layout.codeView = Bytes();
  ASSERT_TRUE(Load(info, layout));
  EXPECT_FALSE(info.FindEntryFunction());
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Impossible to find the entry point. No debug information"});
  // The COFF table is given up with it.
  EXPECT_EQ(info.CoffSymbolByName("_main"), 0u);
}

TEST(DebugInfoLoad, EntryThroughMainProgramOrOutsideEveryModule) {
  // A program entered through _MAIN__ at code offset 0x100; module 1 covers 0x100-0x110.
  auto layout = [](uint32_t entryRva) {
    testing::SymbolStream symbols = testing::SymbolStream::Aligned();
    symbols.Procedure(0x0205, "_MAIN__", 0x100, 0x10, 0, 0).End();
    testing::CodeView cv;
    cv.Add(0x125, 1, symbols.Finish())
        .Add(0x127, 1, testing::SourceModule({{"/src/m.f", {{0x110, 0x120, {{0x110, 1}}}}}}));
    ImageLayout s = SampleLayout();
    s.codeView = cv.Finish();
    s.entryRva = entryRva;
    return s;
  };
  ScriptedHost host;
  DebugInfo info(host);
  ASSERT_TRUE(Load(info, layout(0x1110)));
  auto entry = info.FindEntryFunction();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->address, 0x401100u);
  EXPECT_EQ(entry->programKind, kMainProgram);
  EXPECT_EQ(info.Scope().module, 1);  // through the entry point's address

  ASSERT_TRUE(Load(info, layout(0x1000)));
  EXPECT_FALSE(info.FindEntryFunction());
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Impossible to find the entry point (_mainCRTStartup)"});
}

TEST(DebugInfoLoad, ImportsAndTheirStubs) {
  ScriptedHost host;
  DebugInfo info(host);
  ImageLayout layout = SampleLayout();
  ASSERT_TRUE(Load(info, layout));
  ASSERT_EQ(info.Imports().size(), 2u);
  EXPECT_EQ(info.Imports()[0].function, "GetLastError");
  EXPECT_EQ(info.Imports()[0].dll, "KERNEL32.dll");
  // Each import's slot is a 4-byte address: 0x404034, then 0x404038.
  EXPECT_EQ(info.Imports()[0].slot, 0x404034u);
  EXPECT_EQ(info.Imports()[1].function, "ExitProcess");
  EXPECT_EQ(info.Imports()[1].slot, 0x404038u);

  // The debuggee's memory: the stub's bytes as in the file, the slot bound to 0x7B001234.
  std::vector<uint8_t> text = layout.text.b;
  // Reading the first slot gives the bound target 0x7B001234. Any other read inside the code is
  // served from the layout's .text bytes.
  auto memory = [&](uint32_t address, void* buffer, size_t size) {
    if (address == 0x404034 && size == 4) {
      uint32_t target = 0x7B001234;
      std::memcpy(buffer, &target, 4);
      return true;
    }
    if (address < 0x401000 || address + size > 0x401000 + text.size()) return false;
    std::memcpy(buffer, text.data() + (address - 0x401000), size);
    return true;
  };
  info.ResolveImportStubs(memory);
  // GetLastError's stub, at 0x401060, is found. ExitProcess has no stub in the code, so it keeps
  // 0.
  EXPECT_EQ(info.Imports()[0].stub, 0x401060u);
  EXPECT_EQ(info.Imports()[0].target, 0x7B001234u);
  EXPECT_EQ(info.Imports()[1].stub, 0u);
  EXPECT_EQ(info.NameOfAddress(0x401060), "GetLastError");
  EXPECT_TRUE(host.Messages().empty());

  // A string table that claims more than the file resolves nothing.
  std::vector<uint8_t> bytes = BuildImage(layout);
  // The PE signature is at 0x80 in the built image. The symbol table pointer is 12 bytes past it
  // and the symbol count 16 bytes past it; only its low byte is read. Each symbol is 18 bytes, and
  // the string table, which starts with its 4-byte length, follows them. Setting that length's top
  // byte to 0x7F makes it far larger than the file.
  const uint32_t symbols = bytes[0x80 + 12] | bytes[0x80 + 13] << 8 | bytes[0x80 + 14] << 16;
  const uint32_t count = bytes[0x80 + 16];
  const uint32_t strings = symbols + 18 * count;
  bytes[strings + 3] = 0x7F;
  DebugInfo damaged(host);
  // The load still succeeds; the bad length only shows when stub resolution needs the names.
  ASSERT_TRUE(damaged.LoadImage(WriteTempFile("strings.exe", bytes), kBase));
  damaged.ResolveImportStubs(memory);
  EXPECT_EQ(damaged.Imports()[0].stub, 0u);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Incorrect length of string table"});
}

TEST(DebugInfoLoad, DllModulesFollowTheExecutables) {
  ScriptedHost host;
  DebugInfo info(host);
  ASSERT_TRUE(Load(info, SampleLayout()));
  const std::string dll = WriteTempFile("some.dll", BuildImage(testing::SampleDllLayout()));
  EXPECT_EQ(info.LoadDll(dll, 0x10000000), 1);
  ASSERT_EQ(info.Modules().size(), 4u);
  const ModuleRecord& m = info.Modules()[3];
  EXPECT_EQ(m.name, "dll.obj");
  // DLL modules are numbered after the executable's two, so this one is 3.
  EXPECT_EQ(m.number, 3);
  EXPECT_EQ(m.codeStart, 0x10001000u);
  ASSERT_NE(m.dll, nullptr);
  EXPECT_EQ(m.dll->name, "mydll.dll");
  EXPECT_EQ(m.dll->end, 0x10006000u);
  EXPECT_EQ(info.Dlls()[0]->firstModule, 3);
  EXPECT_EQ(info.ModuleOfAddress(0x10001004), 3);

  // A name only the DLL defines is found after the executable's table; the executable's own
  // wins while an executable module is current; a DLL module sees its DLL's table only.
  info.SetCurrentModule(1);
  ASSERT_NE(info.SymbolByName("shared_only"), nullptr);
  EXPECT_EQ(info.SymbolByName("shared_only")->address, 0x10002000u);
  EXPECT_EQ(info.SymbolByName("total")->address, 0x402008u);
  info.SetCurrentModule(3);
  // With the DLL's module current, total is the DLL's own, and the executable's _main is not seen.
  EXPECT_EQ(info.SymbolByName("total")->address, 0x10002004u);
  EXPECT_EQ(info.SymbolByName("_main"), nullptr);

  // A DLL without debug information adds nothing and says nothing.
  ImageLayout bare = testing::SampleDllLayout();
  bare.noSymbolTable = true;
  // 0 modules added.
  EXPECT_EQ(info.LoadDll(WriteTempFile("bare.dll", BuildImage(bare)), 0x20000000), 0);
  EXPECT_EQ(info.Modules().size(), 4u);
  EXPECT_TRUE(host.Messages().empty());
}

TEST(DebugInfoLoad, ModuleIndexOutsideTheTable) {
  ScriptedHost host;
  DebugInfo info(host);
  testing::CodeView cv;
  cv.Add(0x127, 2, testing::SourceModule({{"/src/a.c", {{0, 0x10, {{0, 1}}}}}}))
      .Add(0x127, 0, testing::SourceModule({{"/src/b.c", {{0x10, 0x20, {{0x10, 1}}}}}}));
  ImageLayout layout = SampleLayout();
  layout.codeView = cv.Finish();
  ASSERT_TRUE(Load(info, layout));
  // The entry claiming module 0 is rejected with a message. The one claiming module 2 still
  // applies.
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Incorrect module index 0"});
  ASSERT_EQ(info.Modules().size(), 3u);
  EXPECT_EQ(info.Modules()[2].sourceFiles[0].name, "/src/a.c");
}

TEST(DebugInfoLoad, LongUnknownRecordEndsTheWalkKeepingWhatCameBefore) {
  ScriptedHost host;
  DebugInfo info(host);
  Bytes longRecord;
  longRecord.b.resize(600);
  Bytes shortRecord;
  shortRecord.b.resize(400);
  ImageLayout layout = SampleLayout();
  // A 400-byte unknown record is skipped. The 600-byte one ends the walk, so "before" is kept and
  // "after" is never read.
  layout.codeView = testing::SampleCodeView(
      {{0x0777, shortRecord},  // skipped
       {0x0201, Bytes().U32(0x10).U16(2).U16(0x74).Counted("before")},
       {0x0777, longRecord},
       {0x0201, Bytes().U32(0x14).U16(2).U16(0x74).Counted("after")}});
  ASSERT_TRUE(Load(info, layout));
  EXPECT_NE(info.StaticByName("before"), nullptr);
  EXPECT_EQ(info.StaticByName("after"), nullptr);
  // count is still found, though it lies outside the records replaced here.
  EXPECT_NE(info.StaticByName("count"), nullptr);
}

}  // namespace
}  // namespace mirel::debugger
