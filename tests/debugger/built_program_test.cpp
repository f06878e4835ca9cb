// The reader on a program built here by the compiler system (vot, votlnk, votcv): two modules, a
// DLL, and the kinds of variables and types a C program has. What it reads is checked against
// the source and against the machine code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "debugger/dbginfo.h"
#include "platform/process.h"
#include "platform/scripted_host.h"
#include "../source_lines.h"

namespace mirel::debugger {
namespace {

namespace fs = std::filesystem;

// main.c for the built program: its locals cover a bitfield struct, an enum, a union, a typedef,
// an array and a register variable. counter holds 3 so FileWord can tell it from util.c's 9. The
// two comment lines after marker are the lines AddressOfLine must move away from. Tests find lines
// with LineOf on this text, so "int marker" and "without code" must stay in it once each.
const char kMain[] =
    "#include <stdio.h>\n"
    "#include \"util.h\"\n"
    "#define VERSION \"42\"\n"
    "typedef unsigned int UINT;\n"
    "struct flags { unsigned ready:1; unsigned level:3; int count; };\n"
    "enum colour { RED, GREEN = 5, BLUE };\n"
    "union number { int i; float f; };\n"
    "static int counter = 3;\n"
    "int shared_total = 7;\n"
    "\n"
    "static int bump(void) {\n"
    "  static int calls;\n"
    "  return ++calls;\n"
    "}\n"
    "\n"
    "int main(void) {\n"
    "  struct flags f = {1, 5, 2};\n"
    "  enum colour c = GREEN;\n"
    "  union number n;\n"
    "  UINT u = 4;\n"
    "  int table[6];\n"
    "  register int r = 10;\n"
    "  int marker = 0x1234;\n"
    "  /* a line without code */\n"
    "  /* another */\n"
    "  n.i = 3;\n"
    "  table[2] = r;\n"
    "  printf(\"%d\\n\", scale(f.count + c + n.i + u + table[2] + marker));\n"
    "  return bump() + counter + Twice(2);\n"
    "}\n";

// Twice is declared as imported, so prog.exe reaches it through an import from my.dll, linked via
// my.lib.
const char kUtilH[] =
    "int scale(int x);\n"
    "__declspec(dllimport) int Twice(int x);\n";

// A second static named counter, holding 9, and a double local, give the module lookups and the
// type checks something to tell apart from main.c.
const char kUtil[] =
    "#include \"util.h\"\n"
    "static int counter = 9;\n"
    "int scale(int x) {\n"
    "  double factor = 1.5;\n"
    "  int result = (int)(x * factor) + counter;\n"
    "  return result;\n"
    "}\n";

// dll_only is defined nowhere else, so SymbolByName can only find it in the DLL's table.
const char kDll[] =
    "int dll_only = 11;\n"
    "__declspec(dllexport) int Twice(int x) { return 2 * x + dll_only; }\n";

// Binary mode keeps every byte as it is, which the patched copy of prog.exe in
// WithoutCoffSymbolsTheCodeViewIsNotEnough depends on.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Built once per process and shared by every test through Built().
struct Program {
  fs::path dir;
  std::string log;  // what the tools said, for a failing build
  // Stays false unless every build step succeeded.
  bool built = false;
};

// Runs a program in dir; its output (both streams) goes to output.
bool RunIn(const fs::path& dir, const std::vector<std::string>& arguments, std::string& output) {
  RunOptions options;
  options.workingDir = dir.string();
  // Both streams go to one file, so their text comes back interleaved in one string.
  options.stdoutFile = (dir / "tool.log").string();
  options.stderrFile = options.stdoutFile;
  RunResult r = RunHidden(arguments, options);
  output = ReadText(dir / "tool.log");
  // Success needs a normal exit with code 0; a process that did not exit, or exited non-zero,
  // counts as failure.
  return r.exited && r.exitCode == 0;
}

// Each step's output is appended under its program name, so a failing SetUp prints the whole build
// up to the failing step. arguments must not be empty.
bool Run(Program& p, const std::vector<std::string>& arguments) {
  std::string output;
  const bool ok = RunIn(p.dir, arguments, output);
  p.log += arguments[0] + ": " + output;
  return ok;
}

// The tool's full path under MIREL_ROOT/bin becomes the first argument.
bool Tool(Program& p, const std::string& tool, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), std::string(MIREL_ROOT) + "/bin/" + tool);
  return Run(p, arguments);
}

const Program& Built() {
  // A function-local static, so the build runs once, on the first call, whichever test comes
  // first. The pid in the directory name keeps concurrent runs apart, and remove_all clears
  // anything left under that name.
  static Program p = [] {
    Program b;
    b.dir = fs::temp_directory_path() / ("dbginfo-program-" + std::to_string(getpid()));
    fs::remove_all(b.dir);
    fs::create_directories(b.dir);
    std::ofstream(b.dir / "main.c") << kMain;
    std::ofstream(b.dir / "util.h") << kUtilH;
    std::ofstream(b.dir / "util.c") << kUtil;
    std::ofstream(b.dir / "my.c") << kDll;
    // The && chain stops at the first failing step, leaving built false. my.dll is linked before
    // prog.exe because prog.exe is linked against my.lib. main.c alone is compiled with -g3, and
    // only main's module is expected to hold VERSION.
    b.built = Tool(b, "vot", {"-c", "-g3", "main.c"}) && Tool(b, "vot", {"-c", "-g2", "util.c"}) &&
              Tool(b, "vot", {"-c", "-g2", "my.c"}) &&
              Tool(b, "votlnk", {"-dll", "-o", "my.dll", "my.obj"}) &&
              Tool(b, "votlnk", {"-o", "prog.exe", "main.obj", "util.obj", "my.lib"}) &&
              // The same program with its debug directory in .rdata.
              Run(b, {"i686-w64-mingw32-gcc", "-o", "rdata.exe", "main.obj", "util.obj", "my.lib",
                      "-mconsole", "-Wl,--disable-dynamicbase,--disable-reloc-section"}) &&
              Tool(b, "votcv", {"-rdata", "rdata.exe"});
    return b;
  }();
  return p;
}

class BuiltProgram : public ::testing::Test {
 protected:
  // The error_code overload keeps a failed removal from throwing at the end of the suite.
  static void TearDownTestSuite() {
    std::error_code error;
    fs::remove_all(Built().dir, error);
  }
  void SetUp() override {
    // Checked first, so a failed build reports the tools' log instead of a confusing load failure.
    ASSERT_TRUE(Built().built) << Built().log;
    // The base 0x400000 is the one FileWord and the stub reader subtract to turn an address into
    // an RVA.
    ASSERT_TRUE(info_.LoadImage(Path("prog.exe"), 0x400000)) << host_.Messages()[0];
    mainC_ = Path("main.c");
    utilC_ = Path("util.c");
  }
  static std::string Path(const std::string& name) { return (Built().dir / name).string(); }
  // The module of a source file.
  int ModuleOf(const std::string& source) {
    auto place = info_.ModuleOfSourceFile(source);
    return place ? place->module : 0;
  }
  // Linear search by name, returning the first match or null.
  const LocalRecord* Local(const FunctionRecord& f, const std::string& name) {
    for (const auto& l : f.locals)
      if (l.name == name) return &l;
    return nullptr;
  }
  // The 32-bit word at a debuggee address, from the file.
  uint32_t FileWord(uint32_t address) {
    auto offset = info_.Image().FileOffsetOfRva(address - 0x400000);
    return offset ? info_.FileBytes().U32(*offset) : 0xFFFFFFFF;
  }
  // objdump's disassembly of [start, end).
  std::string Disassembly(uint32_t start, uint32_t end) {
    std::string output;
    RunIn(Built().dir, {"i686-w64-mingw32-objdump", "-d", "--start-address=" + std::to_string(start),
                        "--stop-address=" + std::to_string(end), Path("prog.exe")}, output);
    return output;
  }

  // host_ is declared before info_, so it is built before info_ takes it.
  ScriptedHost host_;
  DebugInfo info_{host_};
  std::string mainC_, utilC_;
};

TEST_F(BuiltProgram, ModulesEntryAndLines) {
  EXPECT_TRUE(host_.Messages().empty());
  EXPECT_TRUE(info_.Image().codeView);
  const int main = ModuleOf("main.c");
  const int util = ModuleOf("util.c");
  ASSERT_NE(main, 0);
  ASSERT_NE(util, 0);
  EXPECT_NE(main, util);
  // The recorded name is the full path in the build directory, not the bare main.c given to vot.
  EXPECT_EQ(info_.Modules()[main].sourceFiles[0].name, mainC_);

  auto entry = info_.FindEntryFunction();
  ASSERT_TRUE(entry);
  // The entry function's address is that of the underscore-prefixed COFF symbol.
  EXPECT_EQ(entry->address, info_.CoffSymbolByName("_main"));
  // Finding the entry also makes main.c's module current.
  EXPECT_EQ(info_.Scope().module, main);

  // A statement line has code and its address gives it back; a comment line has none and the
  // nearest line with code is used, before or after it.
  const int marker = LineOf(kMain, "int marker");
  LineAddress at = info_.AddressOfLine(main, 0, marker);
  ASSERT_EQ(at.line, marker);
  auto line = info_.LineOfAddress(at.address);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->line, marker);
  EXPECT_EQ(line->module, main);
  // An address one byte into the statement still maps back to that statement's line.
  EXPECT_EQ(info_.LineOfAddress(at.address + 1)->line, marker);
  const int comment = LineOf(kMain, "without code");
  // The comment at marker+1 is 1 line from marker and 2 from the next code (marker+3), so marker
  // wins. The comment at marker+2 is 1 line from marker+3 and 2 from marker, so marker+3, written
  // comment+2, wins.
  EXPECT_EQ(info_.AddressOfLine(main, 0, comment).line, marker);
  EXPECT_EQ(info_.AddressOfLine(main, 0, comment + 1).line, comment + 2);

  // The store of 0x1234 lies in marker's line and writes to marker's frame slot.
  LineAddress next = info_.AddressOfLine(main, 0, marker + 3);
  std::string code = Disassembly(at.address, next.address);
  FunctionRecord* f = info_.FunctionByName("main");
  ASSERT_NE(f, nullptr);
  const LocalRecord* local = Local(*f, "marker");
  ASSERT_NE(local, nullptr);
  char store[64];
  // value is the negative offset from ebp, so it is negated for %x. For example, -8 gives "movl
  // $0x1234,-0x8(%ebp)" in objdump's AT&T syntax.
  std::snprintf(store, sizeof store, "movl   $0x1234,-0x%x(%%ebp)", -local->value);
  EXPECT_NE(code.find(store), std::string::npos) << code;

  // Setting the scope fills main's line cache as a side effect.
  ASSERT_TRUE(info_.SetCurrentScope(main, at.address));
  EXPECT_EQ(info_.Scope().function, f);
  ASSERT_TRUE(f->linesCached);
  EXPECT_GE(f->lineCount, 10u);
}

TEST_F(BuiltProgram, LocalsStaticsAndConstants) {
  const int main = ModuleOf("main.c");
  const int util = ModuleOf("util.c");
  FunctionRecord* f = info_.FunctionByName("main");
  ASSERT_NE(f, nullptr);
  // Every local without register lives in the frame below ebp, so its offset is negative.
  for (const char* name : {"f", "c", "n", "u", "table", "marker"}) {
    const LocalRecord* l = Local(*f, name);
    ASSERT_NE(l, nullptr) << name;
    EXPECT_FALSE(l->InRegister()) << name;
    EXPECT_LT(l->value, 0) << name;
  }
  const LocalRecord* r = Local(*f, "r");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->InRegister());
  // The register keyword is honoured: r is held in ebx.
  EXPECT_EQ(r->value, kRegEbx);
  FunctionRecord* scale = info_.FunctionByName("scale");
  ASSERT_NE(scale, nullptr);
  ASSERT_NE(Local(*scale, "factor"), nullptr);
  EXPECT_EQ(Local(*scale, "factor")->typeIndex, 0x41);
  // A parameter lies above the frame pointer: the first is at +8.
  EXPECT_EQ(Local(*scale, "x")->value, 8);

  // Two statics named counter: each module finds its own.
  info_.SetCurrentModule(main);
  // With main current, counter is main.c's static, initially 3. With util current, it is util.c's,
  // initially 9.
  ASSERT_NE(info_.SymbolByName("counter"), nullptr);
  EXPECT_EQ(FileWord(info_.SymbolByName("counter")->address), 3u);
  info_.SetCurrentModule(util);
  EXPECT_EQ(FileWord(info_.SymbolByName("counter")->address), 9u);
  EXPECT_EQ(FileWord(info_.SymbolByName("shared_total")->address), 7u);
  // A function-local static is found by its bare name.
  EXPECT_NE(info_.StaticByName("calls"), nullptr);

  // The string constant of main.c, only there.
  EXPECT_EQ(info_.ConstantByName("VERSION"), nullptr);
  info_.SetCurrentModule(main);
  ASSERT_NE(info_.ConstantByName("VERSION"), nullptr);
  EXPECT_EQ(std::stoi(info_.ConstantByName("VERSION")->text), 42);
}

TEST_F(BuiltProgram, Types) {
  FunctionRecord* f = info_.FunctionByName("main");
  ASSERT_NE(f, nullptr);
  const uint32_t flags = info_.TypeByTag("flags");
  ASSERT_NE(flags, 0u);
  // TypeByTag gives the position counted from 1, so a tag at position 1 is type index 0x1000.
  EXPECT_EQ(Local(*f, "f")->typeIndex, 0xFFF + flags);
  // ready and level share one 4-byte unit, and count takes the other 4.
  EXPECT_EQ(info_.SizeOfType(Local(*f, "f")->typeIndex), 8u);
  // The bitfield member level: 3 bits from bit 1.
  ByteSpan structure = info_.TypeRecord(Local(*f, "f")->typeIndex);
  // The word at offset 6 of the structure record is taken as the index of its field list. Field
  // entries start at offset 4 of that list.
  ByteSpan fields = info_.TypeRecord(structure.U16(6));
  auto ready = ReadFieldEntry(fields, 4);
  ASSERT_TRUE(ready);
  auto level = ReadFieldEntry(fields, ready->next);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->name, "level");
  ByteSpan bits = info_.TypeRecord(level->type);
  EXPECT_EQ(bits.U16(2), kLeafBitfield);
  // Length byte at 4, position byte at 5: level's 3 bits follow ready's single bit.
  EXPECT_EQ(bits.U8(4), 3);
  EXPECT_EQ(bits.U8(5), 1);

  EXPECT_EQ(info_.TypeRecord(Local(*f, "c")->typeIndex).U16(2), kLeafEnumeration);
  EXPECT_EQ(info_.Types().NameOf(Local(*f, "c")->typeIndex), "colour");
  EXPECT_EQ(info_.TypeRecord(Local(*f, "n")->typeIndex).U16(2), kLeafUnion);
  EXPECT_EQ(Local(*f, "u")->typeIndex, 0x75);  // the typedef looked through
  // Six 4-byte ints.
  EXPECT_EQ(info_.SizeOfType(Local(*f, "table")->typeIndex), 24u);
}

TEST_F(BuiltProgram, ImportStubsAndDll) {
  // No process runs here. The reader serves prog.exe's own bytes at base 0x400000 and fails
  // outside the file.
  info_.ResolveImportStubs([&](uint32_t address, void* buffer, size_t size) {
    auto offset = info_.Image().FileOffsetOfRva(address - 0x400000);
    if (!offset || !info_.FileBytes().Has(*offset, size)) return false;
    std::memcpy(buffer, info_.FileBytes().data() + *offset, size);
    return true;
  });
  const uint32_t stub = info_.CoffSymbolByName("_printf");
  ASSERT_NE(stub, 0u);
  EXPECT_EQ(info_.NameOfAddress(stub), "printf");

  // Excludes the unused slot 0, so this is the number of the last module.
  const int modules = static_cast<int>(info_.Modules().size()) - 1;
  // The DLL adds one module, numbered right after the executable's last.
  ASSERT_EQ(info_.LoadDll(Path("my.dll"), 0x10000000), 1) << ::testing::PrintToString(host_.Messages());
  ASSERT_EQ(info_.Modules().size(), static_cast<size_t>(modules + 2));
  const ModuleRecord& dll = info_.Modules().back();
  ASSERT_NE(dll.dll, nullptr);
  EXPECT_EQ(dll.dll->name, "my.dll");
  EXPECT_EQ(dll.number, modules + 1);
  // dll_only is defined in the DLL alone: found after the executable's globals.
  info_.SetCurrentModule(ModuleOf("main.c"));
  ASSERT_NE(info_.SymbolByName("dll_only"), nullptr);
  // Its address lies at or above the base my.dll was loaded at.
  EXPECT_GE(info_.SymbolByName("dll_only")->address, 0x10000000u);
  EXPECT_EQ(info_.ModuleOfAddress(info_.FunctionByName("Twice")->start), dll.number);
}

TEST_F(BuiltProgram, WithoutCoffSymbolsTheCodeViewIsNotEnough) {
  std::string bytes = ReadText(Path("prog.exe"));
  uint32_t pe = 0;
  // e_lfanew at 0x3C gives the PE signature. The COFF header follows it, and its NumberOfSymbols
  // field is 16 bytes past the signature.
  std::memcpy(&pe, bytes.data() + 0x3C, 4);
  std::memset(bytes.data() + pe + 16, 0, 4);  // NumberOfSymbols
  const std::string copy = Path("nosymbols.exe");
  std::ofstream(copy, std::ios::binary) << bytes;
  ScriptedHost host;
  DebugInfo info(host);
  // The CodeView data is still there, yet the image is refused.
  EXPECT_FALSE(info.LoadImage(copy, 0x400000));
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"No debugging information in " + copy});
}

TEST_F(BuiltProgram, DirectoryInRdataGivesTheSameTables) {
  // mirelc prints the tables; only the image's own line names the file.
  auto dump = [](const std::string& image) {
    std::string output;
    RunIn(Built().dir, {std::string(MIREL_ROOT) + "/bin/mirelc", "dbginfo", Path(image)}, output);
    // Keeps the text from the first newline on, so the two images' dumps compare equal.
    return output.substr(output.find('\n'));
  };
  const std::string inDebug = dump("prog.exe");
  EXPECT_NE(inDebug.find("function _main"), std::string::npos) << inDebug;
  EXPECT_EQ(dump("rdata.exe"), inDebug);
}

}  // namespace
}  // namespace mirel::debugger
