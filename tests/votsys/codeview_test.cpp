// votcv on programs built here: the CodeView records checked byte by byte against the source and
// against the machine code.
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "codeview_view.h"
#include "tool_fixture.h"
#include "votsys/codeview/string_constants.h"
#include "../source_lines.h"

namespace mirel::votsys {
namespace {

// Each declaration gives the debug information one kind of record to check. These include
// bitfields, an enum with a negative value, a union, a self-referencing struct, and a struct only
// declared here. There are also a function pointer, a register variable, a function static, a
// nested block, and string and non-string macros. The program prints 365.
const char kMain[] =
    "#include <stdio.h>\n"
    "#include \"shapes.h\"\n"
    "#define GREETING \"hello\"\n"
    "#define VERSION \"42\"\n"
    "#define ESCAPED \"a\\tb\\\"c\\\\\"\n"
    "#define NOT_A_STRING (1 + 2)\n"
    "typedef unsigned int UINT;\n"
    "typedef struct { int x, y; } POINT;\n"
    "struct bits { unsigned a:3; unsigned b:5; int c; short d:4; };\n"
    "enum colour { RED, GREEN = 5, BLUE = -2 };\n"
    "union u { int i; float f; char c[4]; };\n"
    "struct node { struct node *next; int value; };\n"
    "struct hidden;\n"
    "static int counter = 3;\n"
    "int shared_global = 7;\n"
    "char *names[2];\n"
    "static int twice(int x) { register int r = x * 2; return r; }\n"
    "int work(int n) {\n"
    "  static int calls;\n"
    "  struct bits b = {1, 2, 3, 4};\n"
    "  enum colour c = GREEN;\n"
    "  union u uu;\n"
    "  UINT k = 6;\n"
    "  int arr[3][4];\n"
    "  const char *s = GREETING;\n"
    "  POINT pt = {11, 12};\n"
    "  struct node list = {0, 4};\n"
    "  int (*fp)(int) = twice;\n"
    "  double d = 2.5;\n"
    "  struct shape sh = {3, 4};\n"
    "  struct hidden *opaque = 0;\n"
    "  uu.i = 0x77;\n"
    "  arr[1][2] = 9;\n"
    "  calls++;\n"
    "  {\n"
    "    int inner = 77;\n"
    "    n += inner;\n"
    "  }\n"
    "  return fp(counter) + b.b + c + k + uu.i + s[0] + pt.x + list.value + (int)d + arr[1][2] + "
    "n;\n"
    "}\n"
    "int main(void) {\n"
    "  printf(\"%d\\n\", work(1) + area(2));\n"
    "  return 0;\n"
    "}\n";

// Both units include this header, so struct shape appears in each. TypesAsTheDebuggerReadsThem
// expects one type index for both.
const char kShapesH[] =
    "struct shape { int w, h; };\n"
    "int area(int side);\n";

// This unit defines a second static counter (9 against main.c's 3) and the struct hidden that
// main.c only declares. It also adds the global long big and a local of each small integer type.
const char kShapes[] =
    "#include \"shapes.h\"\n"
    "static int counter = 9;\n"
    "struct hidden { int secret; };\n"
    "long big;\n"
    "int area(int side) {\n"
    "  short s = (short)side;\n"
    "  long long ll = 1;\n"
    "  unsigned char uc = 2;\n"
    "  signed char sc = 3;\n"
    "  struct shape sq = {side, side};\n"
    "  struct hidden h = {5};\n"
    "  return s * side + counter + (int)ll + uc + sc;\n"
    "}\n";

// "-0x8" or "0x8", as objdump writes a displacement.
std::string Displacement(std::int32_t value) {
  char text[16];
  // %x of a negative value would print its two's-complement bits (fffffff8 for -8), so the sign is
  // written separately and the magnitude formatted. For example, -8 gives "-0x8" and 24 gives
  // "0x18".
  std::snprintf(text, sizeof text, value < 0 ? "-0x%x" : "0x%x", value < 0 ? -value : value);
  return text;
}

// The address of the first instruction whose text holds the given text, 0 when none does.
std::uint32_t AddressOf(const std::string& disassembly, const std::string& text) {
  std::istringstream lines(disassembly);
  std::string line;
  while (std::getline(lines, line))
    if (line.find(text) != std::string::npos && line.find(':') != std::string::npos)
      return static_cast<std::uint32_t>(std::stoul(line, nullptr, 16));
  return 0;
}

// The procedures of one aligned-symbol subsection, each with the records up to its end record.
struct ProcedureRecords {
  CvRecord procedure;
  // Keyed by name, so a second record of the same name replaces the first.
  std::map<std::string, CvRecord> inside;  // by name: locals and function statics
};

// Records of kinds 0x0204 and 0x0205 are procedures, named at 33. U32(4) holds the offset of the
// procedure's end record, so each later record whose offset lies below it belongs to the
// procedure. That includes the locals of nested blocks, such as inner.
std::map<std::string, ProcedureRecords> Procedures(const CvSubsection& symbols) {
  std::map<std::string, ProcedureRecords> procedures;
  std::vector<CvRecord> records = CodeViewView::Symbols(symbols);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].kind != 0x0204 && records[i].kind != 0x0205) continue;
    ProcedureRecords& p = procedures[records[i].Name(33)];
    p.procedure = records[i];
    // The strict comparison leaves out the end record itself, whose offset equals U32(4).
    for (std::size_t j = i + 1; j < records.size() && records[j].offset < records[i].U32(4); ++j) {
      const CvRecord& r = records[j];
      // The name's position depends on the record kind: 6 for 0x0200 frame-relative locals, 4 for
      // 0x0002 register records, and 8 for the rest, such as function statics.
      p.inside[r.kind == 0x0200 ? r.Name(6) : r.kind == 0x0002 ? r.Name(4) : r.Name(8)] = r;
    }
  }
  return procedures;
}

// The data and constant records at module level, by name.
std::map<std::string, CvRecord> ModuleSymbols(const CvSubsection& symbols) {
  std::map<std::string, CvRecord> found;
  // inside_until holds the end-record offset of the latest procedure. Records up to and including
  // it are skipped, so locals, function statics and the end record stay out of the module-level
  // map.
  std::uint32_t inside_until = 0;
  for (const CvRecord& r : CodeViewView::Symbols(symbols)) {
    if (r.kind == 0x0204 || r.kind == 0x0205) inside_until = r.U32(4);
    if (r.offset <= inside_until) continue;
    if (r.kind == 0x0201 || r.kind == 0x0202) found[r.Name(8)] = r;
    // A constant record stores its value's length at 4 and the value's bytes from 6, with the name
    // after them. For GREETING, the length 5 of "hello" puts the name at 11.
    if (r.kind == 0x0003) found[r.Name(6 + r.U16(4))] = r;
  }
  return found;
}

// The program of these tests, compiled and linked once.
struct Built {
  std::filesystem::path dir;
  // Holds votlnk's stderr, shown when SetUp finds the load failed.
  std::string link_errors;
  std::string main_c, shapes_c, image;
  CodeViewView view;
  // Empty when the image loaded, which SetUp requires of every CodeView test.
  std::string load_error;
};

const Built& Program() {
  // A function-local static is built once on the first call, so all CodeView tests share one
  // compile and link. Compile results are not checked here; a failure shows up as load_error,
  // reported together with link_errors.
  static Built built = [] {
    Built b;
    b.dir =
        std::filesystem::temp_directory_path() / ("votsys-codeview-" + std::to_string(::getpid()));
    std::filesystem::remove_all(b.dir);
    std::filesystem::create_directories(b.dir);
    b.main_c = (b.dir / "main.c").string();
    b.shapes_c = (b.dir / "shapes.c").string();
    b.image = (b.dir / "prog.exe").string();
    std::ofstream(b.main_c) << kMain;
    std::ofstream(b.dir / "shapes.h") << kShapesH;
    std::ofstream(b.shapes_c) << kShapes;
    // main.c gets -g3 and shapes.c -g2. The string-constant test relies on the difference, since
    // only the -g3 unit keeps its macros.
    RunTool(b.dir, "vot", {"-c", "-g3", "main.c"});
    RunTool(b.dir, "vot", {"-c", "-g2", "shapes.c"});
    b.link_errors = RunTool(b.dir, "votlnk", {"-o", "prog.exe", "main.obj", "shapes.obj"}).err;
    b.load_error = b.view.Load(b.image);
    return b;
  }();
  return built;
}

class CodeView : public ToolTest {
 protected:
  static void TearDownTestSuite() {
    std::error_code error;
    // The error_code overload reports a failed removal through error instead of throwing.
    std::filesystem::remove_all(Program().dir, error);
  }
  void SetUp() override {
    ToolTest::SetUp();
    ASSERT_EQ(Program().load_error, "") << Program().link_errors;
  }
  const CodeViewView& view() const { return Program().view; }
  const CvSubsection& Symbols(std::uint16_t module) const {
    // Module numbers are 1-based in the order of the symbol subsections: 1 is main.c, 2 is
    // shapes.c.
    return *view().OfType(0x125)[module - 1];
  }
  std::uint32_t CodeOffset(const std::string& symbol) const {
    // The COFF symbol's address minus the code base gives the offset that the CodeView records
    // hold.
    return SymbolAddress(Program().image, symbol) - view().code_base();
  }
  const CvRecord& TypeRecord(std::uint32_t index) const {
    // The types are read once and cached for all calls. Index 0x1000 is element 0, so 0x1003 is
    // element 3. An index below 0x1000 wraps to a huge value, and at() throws.
    static const std::vector<CvRecord> types = view().Types();
    return types.at(index - 0x1000);
  }
  // The 32-bit word a data record's section and offset designate, from the file.
  std::uint32_t InitialValue(const CvRecord& data) const {
    // A data record holds its offset at 0 and a 1-based section number at 4. Section 2, offset
    // 0x10 reads the four bytes at sections()[1].raw_pointer + 0x10.
    const PeSection& section = view().image.sections().at(data.U16(4) - 1);
    return Get32(&view().image.bytes()[section.raw_pointer + data.U32(0)]);
  }
};

TEST_F(CodeView, DebugDirectoryInDebugSectionAndImageStillRuns) {
  EXPECT_EQ(Program().link_errors, "");
  const PeSection* debug = view().image.Find(".debug");
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(view().directory_rva, debug->virtual_address);
  // The image carries a single debug directory entry. Its type 2 is the PE format's CodeView type.
  ASSERT_EQ(view().entries.size(), 1u);
  EXPECT_EQ(view().entries[0].type, 2u);
  // 28 bytes is the size of one debug directory entry. The CodeView data starts right after it, at
  // the start of .debug.
  EXPECT_EQ(view().entries[0].file_offset, debug->raw_pointer + 28);
  EXPECT_EQ(std::string(view().area.begin(), view().area.begin() + 4), "NB09");
  std::vector<std::uint16_t> order;
  for (const CvSubsection& s : view().subsections) order.push_back(s.type);
  // The two module subsections come first, then each module's symbols and lines, then the
  // subsections for the whole program.
  EXPECT_EQ(order, (std::vector<std::uint16_t>{0x120, 0x120, 0x125, 0x127, 0x125, 0x127, 0x129,
                                               0x12B, 0x134}));

  // COFF symbol values are RVAs: the procedure record and the symbol agree on main's address.
  EXPECT_EQ(Procedures(Symbols(1)).at("_main").procedure.U32(24), CodeOffset("_main"));

  // The image must still run under votrun and print the program's sum.
  RunResult run = RunProgram({Root() + "/bin/votrun", Program().image}, Capture(true, true));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "365\n");
}

TEST_F(CodeView, ModulesAreTheUsersUnitsWithOneRowPerLineStart) {
  std::vector<const CvSubsection*> modules = view().OfType(0x120);
  ASSERT_EQ(modules.size(), 2u);  // the C runtime's units are left out
  // The module subsection is wrapped as a record with kind and offset 0, so Name and U32 read at
  // offsets within its bytes. The file name is at 20.
  const CvRecord main_module{0, modules[0]->bytes, 0};
  EXPECT_EQ(main_module.Name(20), Program().main_c);
  EXPECT_EQ(CvRecord({0, modules[1]->bytes, 0}).Name(20), Program().shapes_c);

  std::vector<LineBlock> blocks = CodeViewView::Lines(*view().OfType(0x127)[0]);
  ASSERT_EQ(blocks.size(), 1u);
  const LineBlock& lines = blocks[0];
  EXPECT_EQ(lines.file, Program().main_c);
  EXPECT_EQ(main_module.U32(12), lines.start);  // the module's code is that of its lines
  EXPECT_EQ(main_module.U32(16), lines.end - lines.start);
  // Addresses rise strictly and neighbouring rows never repeat a line, so each row marks a new
  // line's start.
  for (std::size_t i = 1; i < lines.rows.size(); ++i) {
    EXPECT_LT(lines.rows[i - 1].first, lines.rows[i].first);
    EXPECT_NE(lines.rows[i - 1].second, lines.rows[i].second);
  }
  // Lines against the code: a function's first row is its address, a statement's row the
  // address of its first instruction.
  std::map<std::uint32_t, std::uint16_t> line_at(lines.rows.begin(), lines.rows.end());
  std::string work = Disassemble(Program().image, "_work");
  EXPECT_EQ(line_at[CodeOffset("_work")], LineOf(kMain, "int work(int n)"));
  // The stores of 6 into k and of 77 (0x4d) into inner are the first instructions of those
  // statements, so their addresses must carry those lines.
  EXPECT_EQ(line_at[AddressOf(work, "movl   $0x6,") - view().code_base()],
            LineOf(kMain, "UINT k = 6;"));
  EXPECT_EQ(line_at[AddressOf(work, "movl   $0x4d,") - view().code_base()],
            LineOf(kMain, "int inner = 77;"));
  EXPECT_EQ(line_at.count(LineOf(kMain, "static int calls;")), 0u);
}

TEST_F(CodeView, ProceduresWithLocalsAtTheirFrameOffsets) {
  std::map<std::string, ProcedureRecords> procedures = Procedures(Symbols(1));
  ASSERT_EQ(procedures.count("_work"), 1u);
  const CvRecord& work = procedures["_work"].procedure;
  // work is external and twice static, so their procedure records differ in kind.
  EXPECT_EQ(work.kind, 0x0205);
  EXPECT_EQ(procedures["_twice"].procedure.kind, 0x0204);  // static
  EXPECT_EQ(work.U32(24), CodeOffset("_work"));
  // U32(12) is the procedure's length. The test expects main's code to start where work's ends.
  EXPECT_EQ(work.U32(12), CodeOffset("_main") - CodeOffset("_work"));
  std::vector<LineBlock> lines = CodeViewView::Lines(*view().OfType(0x127)[0]);
  // U32(16) must be the offset of the row after work's first, where the debugger's start lies past
  // the prologue. If work's address has no row, second_row stays 0 and the check fails.
  std::uint32_t second_row = 0;
  for (std::size_t i = 0; i + 1 < lines[0].rows.size(); ++i)
    if (lines[0].rows[i].first == CodeOffset("_work")) second_row = lines[0].rows[i + 1].first;
  EXPECT_EQ(work.U32(16), second_row - CodeOffset("_work"));
  // The end field holds the offset of the procedure's end record.
  for (const CvRecord& r : CodeViewView::Symbols(Symbols(1))) {
    // The record at the end offset must be an end record, kind 0x0006.
    if (r.offset == work.U32(4)) {
      EXPECT_EQ(r.kind, 0x0006);
    }
  }

  // Each local's EBP offset is where the code stores its initial value.
  std::string code = Disassemble(Program().image, "_work");
  struct Case {
    const char* name;
    const char* instruction;  // %s: the displacement from EBP
    int delta;                // of the stored part from the variable's start
  };
  // Each local is paired with the instruction storing its known value. delta reaches a stored part
  // inside the variable: arr[1][2] is (1*4+2)*4 = 24 bytes in, and list.value comes 4 bytes after
  // the next pointer.
  const Case cases[] = {
      {"n", "add    %%eax,%s(%%ebp)", 0},   {"k", "movl   $0x6,%s(%%ebp)", 0},
      {"c", "movl   $0x5,%s(%%ebp)", 0},    {"pt", "movl   $0xb,%s(%%ebp)", 0},
      {"uu", "movl   $0x77,%s(%%ebp)", 0},  {"arr", "movl   $0x9,%s(%%ebp)", 24},
      {"d", "fstpl  %s(%%ebp)", 0},         {"inner", "movl   $0x4d,%s(%%ebp)", 0},
      {"list", "movl   $0x4,%s(%%ebp)", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(procedures["_work"].inside.count(c.name), 1u);
    const CvRecord& local = procedures["_work"].inside[c.name];
    EXPECT_EQ(local.kind, 0x0200);
    char text[64];
    // %% in the template prints a literal %, and %s takes the record's offset plus delta. If arr
    // were at -0x40, the store into arr[1][2] would read "-0x28".
    std::snprintf(text, sizeof text, c.instruction,
                  Displacement(static_cast<std::int32_t>(local.U32(0)) + c.delta).c_str());
    EXPECT_NE(code.find(text), std::string::npos) << text << "\n" << code;
  }
  // The register variable lives in EBX (DWARF register 3).
  const CvRecord& r = procedures["_twice"].inside["r"];
  EXPECT_EQ(r.kind, 0x0002);
  // The type at 0 is 0x74, the index the member table below gives int. The register number is at
  // 2.
  EXPECT_EQ(r.U16(0), 0x74u);
  EXPECT_EQ(r.U16(2), 0x14u);
  EXPECT_NE(Disassemble(Program().image, "_twice").find(",%ebx"), std::string::npos);
}

TEST_F(CodeView, DataStaticsGlobalsAndStringConstants) {
  // A function's static, inside its procedure.
  EXPECT_EQ(Procedures(Symbols(1))["_work"].inside["calls"].kind, 0x0201);
  // Two modules' statics of one name, each in its own module, each with its own value.
  std::map<std::string, CvRecord> first = ModuleSymbols(Symbols(1));
  std::map<std::string, CvRecord> second = ModuleSymbols(Symbols(2));
  // Exactly one counter per module: ModuleSymbols keeps each module's static apart.
  ASSERT_EQ(first.count("counter") + second.count("counter"), 2u);
  EXPECT_EQ(first["counter"].kind, 0x0201);
  EXPECT_EQ(InitialValue(first["counter"]), 3u);
  EXPECT_EQ(InitialValue(second["counter"]), 9u);

  std::map<std::string, CvRecord> globals;
  // The program-wide symbol subsection keys its data records by the name at 8.
  for (const CvRecord& r : CodeViewView::Symbols(*view().OfType(0x129)[0])) globals[r.Name(8)] = r;
  ASSERT_EQ(globals.count("shared_global"), 1u);  // plain names
  EXPECT_EQ(globals["shared_global"].kind, 0x0202);
  EXPECT_EQ(InitialValue(globals["shared_global"]), 7u);
  EXPECT_EQ(globals["big"].U16(6), 0x12u);  // long

  // #define NAME "text" of the user's own files, escapes decoded; nothing else.
  auto value = [&](const std::string& name) {
    // A string constant record holds 0x0003 at 0 and 0x8010 at 2, the length at 4 and the bytes
    // from 6.
    const CvRecord& r = first[name];
    EXPECT_EQ(r.kind, 0x0003);
    EXPECT_EQ(r.U16(0), 0x0003u);
    EXPECT_EQ(r.U16(2), 0x8010u);
    return std::string(r.data.begin() + 6, r.data.begin() + 6 + r.U16(4));
  };
  EXPECT_EQ(value("GREETING"), "hello");
  EXPECT_EQ(value("VERSION"), "42");
  EXPECT_EQ(value("ESCAPED"), "a\tb\"c\\");
  EXPECT_EQ(first.count("NOT_A_STRING"), 0u);
  EXPECT_EQ(first.count("EOF"), 0u);        // stdio.h's
  EXPECT_EQ(second.count("GREETING"), 0u);  // a -g2 unit keeps no macros
}

TEST_F(CodeView, TypesAsTheDebuggerReadsThem) {
  std::map<std::string, CvRecord> work = Procedures(Symbols(1))["_work"].inside;
  std::map<std::string, CvRecord> area = Procedures(Symbols(2))["_area"].inside;
  // For frame-relative locals the type index sits at 4.
  auto type = [](const CvRecord& local) { return local.U16(4); };
  EXPECT_EQ(type(work["k"]), 0x75u);   // typedef resolved
  EXPECT_EQ(type(work["s"]), 0x470u);  // const stripped, char *
  EXPECT_EQ(type(work["d"]), 0x41u);
  EXPECT_EQ(type(area["s"]), 0x11u);
  EXPECT_EQ(type(area["ll"]), 0x76u);
  EXPECT_EQ(type(area["uc"]), 0x20u);
  EXPECT_EQ(type(area["sc"]), 0x10u);

  // struct bits: size 12 at 14, name at 16 (of the record); members with bitfields.
  const CvRecord& bits = TypeRecord(type(work["b"]));
  ASSERT_EQ(bits.kind, 0x0005);
  // U16(0) is the member count and U16(2) the index of the field list.
  EXPECT_EQ(bits.U16(0), 4u);
  EXPECT_EQ(bits.U16(10), 12u);
  EXPECT_EQ(bits.Name(12), "bits");
  const CvRecord& fields = TypeRecord(bits.U16(2));
  ASSERT_EQ(fields.kind, 0x0204);
  struct Member {
    const char* name;
    std::uint32_t offset, length, position, base;  // length 0: no bitfield
  };
  const Member members[] = {
      {"a", 0, 3, 0, 0x75}, {"b", 0, 5, 3, 0x75}, {"c", 4, 0, 0, 0x74}, {"d", 8, 4, 0, 0x11}};
  std::size_t at = 0;
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(fields.U16(at), 0x0406u);
    EXPECT_EQ(fields.U16(at + 6), m.offset);
    EXPECT_EQ(fields.Name(at + 8), m.name);
    std::uint16_t member_type = static_cast<std::uint16_t>(fields.U16(at + 2));
    if (m.length) {
      const CvRecord& bitfield = TypeRecord(member_type);
      EXPECT_EQ(bitfield.kind, 0x0206);
      EXPECT_EQ(bitfield.data[0], m.length);
      EXPECT_EQ(bitfield.data[1], m.position);
      EXPECT_EQ(bitfield.U16(2), m.base);
    } else {
      EXPECT_EQ(member_type, m.base);
    }
    // Steps past a member: 8 fixed bytes, the name's length byte and its characters. Bytes above
    // 0xF0 are padding whose low nibble gives the count to skip: after "a", at 10, 0xF2 moves on
    // to 12.
    at += 8 + 1 + fields.data[at + 8];
    while (at < fields.data.size() && fields.data[at] > 0xF0) at += fields.data[at] & 0x0F;
  }

  // enum colour: field list at 8 of the record; GREEN = 5, BLUE = -2 as a signed-byte leaf.
  const CvRecord& colour = TypeRecord(type(work["c"]));
  ASSERT_EQ(colour.kind, 0x0007);
  EXPECT_EQ(colour.U16(0), 3u);
  EXPECT_EQ(colour.Name(8), "colour");
  const CvRecord& enumerators = TypeRecord(colour.U16(4));
  // Each enumerator starts with 0x0403. RED (value 0) ends at 12, GREEN has 5 at 16 and its name
  // at 18, and BLUE has the 0x8000 leaf at 28, the byte 0xFE at 30 and its name at 31.
  EXPECT_EQ(enumerators.U16(0), 0x0403u);
  EXPECT_EQ(enumerators.Name(6), "RED");
  EXPECT_EQ(enumerators.U16(12), 0x0403u);
  EXPECT_EQ(enumerators.U16(16), 5u);
  EXPECT_EQ(enumerators.Name(18), "GREEN");
  EXPECT_EQ(enumerators.U16(24), 0x0403u);
  EXPECT_EQ(enumerators.U16(28), 0x8000u);
  EXPECT_EQ(enumerators.data[30], 0xFE);
  EXPECT_EQ(enumerators.Name(31), "BLUE");

  const CvRecord& u = TypeRecord(type(work["uu"]));
  // The union's name lies at 12, as the structure's does.
  EXPECT_EQ(u.kind, 0x0006);
  EXPECT_EQ(u.Name(12), "u");

  // int arr[3][4]: an array of 3 arrays of 4 ints, sizes as 0x8002 leaves, empty name at 12.
  const CvRecord& outer = TypeRecord(type(work["arr"]));
  ASSERT_EQ(outer.kind, 0x0003);
  EXPECT_EQ(outer.U16(4), 0x8002u);
  // 48 = 3 * 4 * 4 bytes for the whole array. The inner array's element type is int, with 16 = 4 *
  // 4 bytes.
  EXPECT_EQ(outer.U16(6), 48u);
  EXPECT_EQ(outer.data[8], 0);
  const CvRecord& inner = TypeRecord(outer.U16(0));
  EXPECT_EQ(inner.U16(0), 0x74u);
  EXPECT_EQ(inner.U16(6), 16u);

  EXPECT_EQ(TypeRecord(type(work["pt"])).Name(12), "POINT");  // the typedef names it
  // The field list of struct node holds next first; its type at 2 is a pointer whose target is
  // struct node itself.
  const CvRecord& node_fields = TypeRecord(TypeRecord(type(work["list"])).U16(2));
  const CvRecord& next = TypeRecord(node_fields.U16(2));
  EXPECT_EQ(next.kind, 0x0002);
  EXPECT_EQ(next.U16(2), type(work["list"]));  // points back at struct node

  // A header's structure is one record for every unit; a structure one unit only declares is
  // the one another unit defines.
  EXPECT_EQ(type(work["sh"]), type(area["sq"]));
  EXPECT_EQ(TypeRecord(type(work["sh"])).Name(12), "shape");
  // The pointer to the only-declared struct hidden targets the record shapes.c defines, with its
  // one member.
  const CvRecord& opaque = TypeRecord(type(work["opaque"]));
  ASSERT_EQ(opaque.kind, 0x0002);
  EXPECT_EQ(opaque.U16(2), type(area["h"]));
  EXPECT_EQ(TypeRecord(type(area["h"])).U16(0), 1u);

  const CvRecord& pointer = TypeRecord(type(work["fp"]));
  ASSERT_EQ(pointer.kind, 0x0002);
  // The procedure type holds the return type at 0 and the parameter count at 4. The argument list
  // at 6 holds int at 2.
  const CvRecord& procedure = TypeRecord(pointer.U16(2));
  EXPECT_EQ(procedure.kind, 0x0008);
  EXPECT_EQ(procedure.U16(0), 0x74u);
  EXPECT_EQ(procedure.U16(4), 1u);
  EXPECT_EQ(TypeRecord(procedure.U16(6)).U16(2), 0x74u);
}

class CodeViewImage : public ToolTest {
 protected:
  // Compiles a source with -g2 and links it with gcc alone, as votlnk does but without votcv.
  void LinkWithoutCodeView(const std::string& source, const std::vector<std::string>& images) {
    // One object is compiled, and each image in the list gets its own link of it. That lets a test
    // treat copies of one program with votcv in different ways.
    ASSERT_EQ(Tool("vot", {"-c", "-g2", source}).exit_code, 0);
    std::string object = std::filesystem::path(source).replace_extension(".obj").string();
    for (const std::string& image : images) {
      RunResult link =
          RunProgram({"i686-w64-mingw32-gcc", "-o", Path(image), Path(object), "-mconsole",
                      "-Wl,--disable-dynamicbase,--disable-reloc-section"},
                     Capture(true, true));
      ASSERT_EQ(link.exit_code, 0) << link.err;
    }
  }
};

TEST_F(CodeViewImage, DirectoryInRdataPointsToTheSameArea) {
  Write("one.c",
        "int twice(int x) { int y = x * 2; return y; }\nint main(void) { return twice(21); }\n");
  // debug.exe gets its directory in the default place and rdata.exe in .rdata through -rdata; both
  // must carry the same CodeView bytes.
  LinkWithoutCodeView("one.c", {"debug.exe", "rdata.exe"});
  ASSERT_EQ(Tool("votcv", {"debug.exe"}).exit_code, 0);
  RunResult cv = Tool("votcv", {"-rdata", "rdata.exe"});
  ASSERT_EQ(cv.exit_code, 0) << cv.err;
  EXPECT_EQ(cv.err, "");
  CodeViewView in_debug, in_rdata;
  ASSERT_EQ(in_debug.Load(Path("debug.exe")), "");
  ASSERT_EQ(in_rdata.Load(Path("rdata.exe")), "");
  const PeSection* rdata = in_rdata.image.Find(".rdata");
  ASSERT_NE(rdata, nullptr);
  EXPECT_GE(in_rdata.directory_rva, rdata->virtual_address);
  // The 28-byte directory must lie wholly inside .rdata's virtual range.
  EXPECT_LE(in_rdata.directory_rva + 28, rdata->virtual_address + rdata->virtual_size);
  EXPECT_EQ(in_rdata.area, in_debug.area);
  EXPECT_FALSE(in_rdata.area.empty());
  RunResult run = RunProgram({Root() + "/bin/votrun", Path("rdata.exe")}, Capture(true, true));
  // 42 is twice(21), so the image still runs after the change.
  EXPECT_EQ(run.exit_code, 42) << run.err;

  // A second run leaves the image alone.
  std::string before = Read("rdata.exe");
  EXPECT_EQ(Tool("votcv", {"rdata.exe"}).exit_code, 0);
  // Running votcv on an image that already has CodeView must leave its bytes as they were.
  EXPECT_EQ(Read("rdata.exe"), before);
}

TEST_F(CodeViewImage, DllCarriesItsNameInAMiscEntry) {
  Write("lib.c",
        "#include <windows.h>\n"
        "BOOL WINAPI LibMain(HINSTANCE h, DWORD reason, LPVOID r) { return TRUE; }\n"
        "__declspec(dllexport) int Twice(int x) { return 2 * x; }\n");
  ASSERT_EQ(Tool("vot", {"-c", "-g2", "lib.c"}).exit_code, 0);
  RunResult link = Tool("votlnk", {"-dll", "-o", "my.dll", "lib.obj"});
  ASSERT_EQ(link.exit_code, 0) << link.err;
  CodeViewView view;
  ASSERT_EQ(view.Load(Path("my.dll")), "");
  // A DLL gets a second entry, of type 4, after the CodeView one. Its first word must be 1, and
  // the DLL's file name follows at 12.
  ASSERT_EQ(view.entries.size(), 2u);
  EXPECT_EQ(view.entries[0].type, 2u);
  EXPECT_EQ(view.entries[1].type, 4u);
  const std::uint8_t* misc = &view.image.bytes()[view.entries[1].file_offset];
  EXPECT_EQ(Get32(misc), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(misc + 12)), "my.dll");
  std::map<std::string, ProcedureRecords> procedures = Procedures(*view.OfType(0x125)[0]);
  EXPECT_EQ(procedures.count("_LibMain@12"), 1u);  // named as the linker decorated it
  EXPECT_EQ(procedures.count("_Twice"), 1u);
}

TEST_F(CodeViewImage, WhatCodeViewCannotSayIsLeftOutWithAWarning) {
  // high starts at bit 20 and takes 40 bits, so it crosses a 32-bit word. huge is 40000 bytes,
  // over the 32767 limit. main works with a double, which realigns its stack.
  const std::string source =
      "struct wide { unsigned long long low : 20; unsigned long long high : 40; int n; };\n"
      "struct huge { char bytes[40000]; };\n"
      "struct huge h;\n"
      "int use(void) {\n"
      "  struct wide w = {1, 2, 3};\n"
      "  return (int)w.low + w.n + h.bytes[0];\n"
      "}\n"
      "int main(void) {\n"
      "  double half = 0.5;\n"
      "  int count = 2;\n"
      "  return (int)(half * count) + use();\n"
      "}\n";
  std::string file = Write("odd.c", source);
  ASSERT_EQ(Tool("vot", {"-c", "-g2", "odd.c"}).exit_code, 0);
  RunResult link = Tool("votlnk", {"-o", "odd.exe", "odd.obj"});
  ASSERT_EQ(link.exit_code, 0) << link.err;
  // main uses doubles, so it realigns its stack and gcc places its locals relative to ESP.
  for (const char* local : {"half", "count"}) {
    std::string line =
        "Warning " + file + ": " + std::to_string(LineOf(source, std::string(" ") + local + " =")) +
        "  local " + local +
        " in main lies on a realigned stack (ESP-relative); left out of the debug information\n";
    EXPECT_NE(link.err.find(line), std::string::npos) << link.err;
  }
  EXPECT_NE(link.err.find("Warning " + file +
                          ": 1  bitfield high does not lie in one 32-bit word; left out"),
            std::string::npos)
      << link.err;
  EXPECT_NE(link.err.find("Warning " + file + ": 2  structure huge is larger than 32767 bytes"),
            std::string::npos)
      << link.err;

  CodeViewView view;
  ASSERT_EQ(view.Load(Path("odd.exe")), "");
  std::map<std::string, ProcedureRecords> procedures = Procedures(*view.OfType(0x125)[0]);
  // Both of main's locals were left out, so its procedure holds no records.
  EXPECT_TRUE(procedures["_main"].inside.empty());
  const CvRecord& w = procedures["_use"].inside["w"];
  std::vector<CvRecord> types = view.Types();
  // From w's type index to the struct record, then through its U16(2) to the field list.
  const CvRecord& fields = types.at(types.at(w.U16(4) - 0x1000).U16(2) - 0x1000);
  std::string names;
  for (std::size_t at = 0; at < fields.data.size();) {
    names += fields.Name(at + 8) + " ";
    at += 9 + fields.data[at + 8];
    while (at < fields.data.size() && fields.data[at] > 0xF0) at += fields.data[at] & 0x0F;
  }
  // Only high is dropped; low and n stay in the field list.
  EXPECT_EQ(names, "low n ");
  std::vector<CvRecord> globals = CodeViewView::Symbols(*view.OfType(0x129)[0]);
  ASSERT_EQ(globals.size(), 1u);
  EXPECT_EQ(globals[0].Name(8), "h");
  // The global h is kept, but its type index is 0 because huge has no record.
  EXPECT_EQ(globals[0].U16(6), 0u);  // of unknown type
  RunResult run = RunProgram({Root() + "/bin/votrun", Path("odd.exe")}, Capture(true, true));
  // half * count is 1, and use returns low 1 + n 3 + h.bytes[0] 0 = 4, so the exit code is 5.
  EXPECT_EQ(run.exit_code, 5) << run.err;
}

TEST_F(CodeViewImage, BadInputIsRefused) {
  Write("text.exe", "not an image");
  RunResult run = Tool("votcv", {"text.exe"});
  EXPECT_EQ(run.exit_code, 1);
  // Exit 1 and this exact message for a file that is no PE image; a missing argument or an unknown
  // switch gives 2.
  EXPECT_EQ(run.err, "Error votcv: text.exe is no PE image\n");
  EXPECT_EQ(Tool("votcv", {}).exit_code, 2);
  EXPECT_EQ(Tool("votcv", {"-x", "a.exe"}).exit_code, 2);
}

TEST(StringConstant, OnlyOneStringLiteralWithItsEscapesDecoded) {
  struct Case {
    const char* body;
    std::optional<std::string> value;
  };
  // A value only for one complete string literal, which may have blanks before it. Octal \101 and
  // hex \x41 both give 'A'. \0 keeps a NUL inside the value, so that case's expected string is
  // built with length 5. Adjacent literals, parentheses, a number, an open quote and \x without
  // digits all give none.
  const Case cases[] = {
      {" \"plain\"", "plain"},
      {"\"\"", ""},
      {"\"tab\\there\\n\"", "tab\there\n"},
      {"\"\\t\\101\\x41\\0z\"", std::string("\tAA\0z", 5)},
      {"\"one\" \"two\"", std::nullopt},
      {"(\"paren\")", std::nullopt},
      {"42", std::nullopt},
      {"\"open", std::nullopt},
      {"\"\\x\"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(cv::StringLiteral(c.body), c.value);
  }
}

}  // namespace
}  // namespace mirel::votsys
