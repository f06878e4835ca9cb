/*
 * Gives each gtest case its own scratch directory, named after the suite, the test and the process
 * id, and runs programs from <root>/bin inside it with both outputs captured. SetUp wipes and
 * recreates the directory, Write, Read and Path resolve names against it, and TearDown removes it.
 * SymbolAddress and Disassemble read a linked PE image's COFF symbols so that a test can
 * disassemble one function with the MinGW objdump.
 */
#include "tool_fixture.h"

#include "votsys/core/pe_image.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace mirel::votsys {

void ToolTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps two concurrent runs of the same test from sharing a directory.
  dir_ = std::filesystem::temp_directory_path() /
         (std::string("votsys-") + info->test_suite_name() + "-" + info->name() + "-" +
          std::to_string(::getpid()));
  // Clears whatever an earlier run with the same name left behind, so every test starts empty.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

void ToolTest::TearDown() {
  std::error_code error;
  // The error_code overload keeps a failed cleanup from throwing out of TearDown.
  std::filesystem::remove_all(dir_, error);
}

std::string ToolTest::Write(const std::string& name, const std::string& text) {
  std::filesystem::path path = dir_ / name;
  // Creates parent directories so that names such as "sub/a.c" work.
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before its path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

std::string ToolTest::Read(const std::string& name) const {
  // A file that cannot be opened reads as an empty string.
  std::ifstream file(dir_ / name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

RunResult ToolTest::Tool(const std::string& tool, const std::vector<std::string>& args) const {
  return RunTool(dir_, tool, args);
}

RunResult RunTool(const std::filesystem::path& dir, const std::string& tool,
                  const std::vector<std::string>& args) {
  std::vector<std::string> command = {std::string(MIREL_ROOT) + "/bin/" + tool};
  command.insert(command.end(), args.begin(), args.end());
  RunOptions options = Capture(true, true);
  options.cwd = dir.string();
  return RunProgram(command, options);
}

std::uint32_t SymbolAddress(const std::string& image, const std::string& symbol) {
  PeImage pe;
  // A non-empty string from Load is a failure, and it gives 0, the same as an unknown symbol.
  if (!pe.Load(image).empty()) return 0;
  // Section numbers of 0 or below are undefined, absolute or debug symbols and are skipped. The
  // value is an RVA, so with an image base of 0x400000 and a value of 0x1010 the result is
  // 0x401010.
  for (const CoffSymbol& s : pe.Symbols())
    if (s.name == symbol && s.section > 0) return pe.image_base() + s.value;
  return 0;
}

std::string Disassemble(const std::string& image, const std::string& symbol) {
  PeImage pe;
  if (!pe.Load(image).empty()) return "";
  std::vector<CoffSymbol> symbols = pe.Symbols();
  std::uint32_t start = SymbolAddress(image, symbol);
  // The function ends at the nearest defined symbol above start, or at UINT32_MAX when none
  // follows, so objdump runs to the end of the image.
  std::uint32_t end = UINT32_MAX;
  for (const CoffSymbol& s : symbols) {
    std::uint32_t at = pe.image_base() + s.value;
    if (s.section > 0 && at > start && at < end) end = at;
  }
  if (start == 0) return "";
  // Both limits go to objdump as decimal virtual addresses, and only its standard output is
  // returned.
  return RunProgram({"i686-w64-mingw32-objdump", "-d", "--start-address=" + std::to_string(start),
                     "--stop-address=" + std::to_string(end), image},
                    Capture(true, true))
      .out;
}

}  // namespace mirel::votsys
