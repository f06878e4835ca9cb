/*
 * Builds the reader's standard fixture and a DLL image from the image builder. The fixture's
 * types, symbols, line tables and COFF symbols are described in the header. SampleCodeView
 * produces the CodeView area on its own, so tests can embed it with extra module-one records.
 * SampleLayout and SampleDllLayout add the code bytes, COFF symbols and imports that BuildImage
 * turns into a file, and WriteTempFile saves such bytes for tests that open a path.
 */
#include "sample_image.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace mirel::debugger::testing {

Bytes SampleCodeView(const std::vector<std::pair<uint16_t, Bytes>>& extra) {
  TypeRecords types;
  // References field list 0x1001, the second record added.
  types.Add(0x0005, Bytes().U16(2).U16(0x1001).U16(0).U16(0).U16(0).U16(8).Counted("point"));
  types.Add(0x0204, Bytes()
                        .U16(0x0406).U16(0x74).U16(3).U16(0).Counted("x")
                        .U16(0x0406).U16(0x74).U16(3).U16(4).Counted("y"));
  types.Add(0x0003, Bytes().U16(0x74).U16(0x74).U16(0x8002).U16(40).Counted("table"));
  // Points at record 0x1000, the struct.
  types.Add(0x0002, Bytes().U16(0x0A).U16(0x1000));
  types.Add(0x0006, Bytes().U16(2).U16(0x1001).U16(0).U16(0).U16(0).U16(8).Counted("number"));
  types.Add(0x0007, Bytes().U16(2).U16(0x74).U16(0).U16(0).Counted("colour"));

  SymbolStream one = SymbolStream::Aligned();
  one.Procedure(0x0205, "_main", 0x0, 0x30, 3, 0x2D, 0)
      .FrameLocal("i", -4, 0x74)
      .RegisterLocal("r", 20, 0x74)
      .FrameLocal("argc", 8, 0x74)
      .End()
      .Procedure(0x0204, "_helper", 0x30, 0x10, 3, 0x0E)
      .End()
      .Data(0x0201, "count", 2, 0, 0x74)
      .StringConstant("VERSION", "42");
  // Extra records go after VERSION, inside module 1's stream.
  for (const auto& [type, data] : extra) one.Record(type, data);
  SymbolStream two = SymbolStream::Aligned();
  two.Procedure(0x0205, "_twice", 0x40, 0x20, 3, 0x1E).FrameLocal("n", 8, 0x74).End()
      .Data(0x0201, "count", 2, 4, 0x74);
  SymbolStream globals = SymbolStream::Global();
  globals.Data(0x0202, "total", 2, 8, 0x74);

  CodeView cv;
  // The segment ranges 0 to 0x40 and 0x40 to 0x60 cover the two modules' procedures.
  cv.Add(0x120, 1, ModuleSubsection("one.obj", 0, 0x40))
      .Add(0x120, 2, ModuleSubsection("two.obj", 0x40, 0x20))
      .Add(0x125, 1, one.Finish())
      .Add(0x127, 1,
           SourceModule({{"/src/one.c",
                          {{0x0, 0x30, {{0x0, 3}, {0x6, 4}, {0x10, 6}, {0x20, 9}}},
                           {0x30, 0x40, {{0x30, 12}}}}}}))
      .Add(0x125, 2, two.Finish())
      .Add(0x127, 2, SourceModule({{"/src/two.c", {{0x40, 0x60, {{0x40, 2}, {0x48, 3}}}}}}))
      .Add(0x129, 0, globals.Finish())
      .Add(0x12B, 0, types.Finish());
  return cv.Finish();
}

ImageLayout SampleLayout() {
  ImageLayout layout;
  // Filler over both modules' code, 0x60 bytes, so the import stub starts at offset 0x60.
  layout.text.b.resize(0x60, 0x90);
  // The import stub: jmp [GetLastError's slot], the first slot of the address table.
  layout.text.U8(0xFF).U8(0x25).U32(0x400000 + 0x4000 + 20 * 2 + 4 * 3);
  layout.text.b.resize(0x80, 0xCC);
  layout.codeView = SampleCodeView();
  // ".text" carries storage class 3 and one auxiliary record. "__imp__GetLastError@0" lies in
  // section 4, .idata, at the slot the stub jumps through. "_a_rather_long_name" is longer than 8
  // bytes, so it goes to the string table.
  layout.symbols = {{".text", 0x1000, 1, 3, 1},
                  {"_main", 0x1000},
                  {"_helper", 0x1030, 1, 3},
                  {"_twice", 0x1040},
                  {"_GetLastError@0", 0x1060},
                  {"__imp__GetLastError@0", 0x4034, 4},
                  {"_a_rather_long_name", 0x1070},
                  {"_total", 0x1008, 2}};
  layout.imports = {{"KERNEL32.dll", {"GetLastError", "ExitProcess"}}};
  return layout;
}

ImageLayout SampleDllLayout() {
  SymbolStream symbols = SymbolStream::Aligned();
  symbols.Procedure(0x0205, "_dllfunc", 0x0, 0x10, 3, 0xE).End();
  SymbolStream globals = SymbolStream::Global();
  globals.Data(0x0202, "shared_only", 2, 0, 0x74).Data(0x0202, "total", 2, 4, 0x74);
  CodeView cv;
  cv.Add(0x120, 1, ModuleSubsection("dll.obj", 0, 0x10))
      .Add(0x125, 1, symbols.Finish())
      .Add(0x127, 1, SourceModule({{"/src/dll.c", {{0x0, 0x10, {{0x0, 5}}}}}}))
      .Add(0x129, 0, globals.Finish());
  ImageLayout layout;
  layout.imageBase = 0x10000000;
  layout.text.b.resize(0x10, 0x90);
  layout.codeView = cv.Finish();
  layout.miscName = "mydll.dll";
  layout.symbols = {{"_dllfunc", 0x1000}};
  return layout;
}

std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  // The directory is named after the process id, so test processes running at once do not share
  // files.
  auto dir = std::filesystem::temp_directory_path() / ("dbginfo_tests_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / name).string();
  // An existing file of that name is truncated.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace mirel::debugger::testing
