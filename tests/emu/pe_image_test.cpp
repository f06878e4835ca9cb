// Reading PE images: a real program and DLL, then damaged copies that must give an error and
// never a read outside the file.
#include "emu/pe_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "emu/machine.h"
#include "emu_test_support.h"

namespace mirel::emu {
namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadProgram(const std::string& name) {
  std::ifstream in(std::string(EMU_PROGRAMS) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Returns 0 when the four bytes would run past the end, so offsets taken from damaged data never
// read outside the vector.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Writes nothing when the four bytes would run past the end.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (at + 4 <= b.size()) std::memcpy(b.data() + at, &v, 4);
}

TEST(PeImage, ReadsProgramAndDll) {
  std::string error;
  auto exe = ParsePeImage(ReadProgram("hello.exe"), error);
  ASSERT_TRUE(exe) << error;
  EXPECT_EQ(exe->imageBase, 0x400000u);
  EXPECT_FALSE(exe->IsDll());
  EXPECT_TRUE(exe->hasRelocations);
  EXPECT_NE(exe->pointerToSymbolTable, 0u);
  ASSERT_GE(exe->sections.size(), 2u);
  EXPECT_EQ(exe->sections[0].name, ".text");
  std::vector<std::string> dlls;
  bool printsAtAll = false;
  for (auto& m : exe->imports) {
    dlls.push_back(m.dll);
    for (auto& e : m.entries) printsAtAll |= e.name == "fwrite" || e.name == "printf";
  }
  EXPECT_EQ(dlls, (std::vector<std::string>{"KERNEL32.dll", "msvcrt.dll"}));
  EXPECT_TRUE(printsAtAll);

  auto dll = ParsePeImage(ReadProgram("my_dll.dll"), error);
  ASSERT_TRUE(dll) << error;
  EXPECT_TRUE(dll->IsDll());
  EXPECT_EQ(dll->exportName, "my_dll.dll");
  ASSERT_FALSE(dll->exports.empty());
  EXPECT_EQ(dll->exports[0].name, "Twice");
}

TEST(PeImage, DamagedHeadersAreRefused) {
  const std::vector<uint8_t> good = ReadProgram("hello.exe");
  // Offset 0x3C of the DOS header holds the PE header's file offset.
  uint32_t pe = Get32(good, 0x3C);
  // The optional header follows the 4-byte signature and the 20-byte file header.
  uint32_t optional = pe + 24;
  // The optional header's size is the little-endian 16-bit field at offset 20 of the PE header.
  // The section table starts right after it.
  uint32_t sections = optional + (good[pe + 20] | good[pe + 21] << 8);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"cut in the DOS header", [](auto& b) { b.resize(0x30); }},
      {"cut in the PE header", [&](auto& b) { b.resize(pe + 10); }},
      {"cut in the section table", [&](auto& b) { b.resize(sections + 20); }},
      {"cut in the sections", [&](auto& b) { b.resize(b.size() / 3); }},
      {"PE header far away", [](auto& b) { Put32(b, 0x3C, 0xFFFFFFF0); }},
      {"not i386", [&](auto& b) { b[pe + 4] = 0x64; }},
      {"65535 sections", [&](auto& b) { b[pe + 6] = b[pe + 7] = 0xFF; }},
      {"no image size", [&](auto& b) { Put32(b, optional + 56, 0); }},
      {"image above 2 GB", [&](auto& b) { Put32(b, optional + 28, 0x7FFF0000); }},
      {"section outside the image", [&](auto& b) { Put32(b, sections + 12, 0x7FFFF000); }},
      {"section data past the file", [&](auto& b) { Put32(b, sections + 20, 0x7FFFFF00); }},
      {"imports outside every section", [&](auto& b) { Put32(b, optional + 104, 0x7FFFFF00); }},
  };
  // Each case damages a fresh copy of the good file. Parsing must fail and must also give a
  // non-empty error.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    std::string error;
    EXPECT_FALSE(ParsePeImage(bytes, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Random damage to the headers and directories, deterministic: parsing either succeeds or says
// why, and loading what parses gives a machine or an error, never a crash.
TEST(PeImage, RandomDamageNeverCrashes) {
  const std::vector<uint8_t> good = ReadProgram("hello.exe");
  // A fixed seed and a linear congruential step make every run damage the same bytes. Shifting
  // right by 8 drops the weakest low bits.
  uint32_t state = 12345;
  auto next = [&] { return state = state * 1103515245u + 12345u, state >> 8; };
  auto dir = std::filesystem::temp_directory_path() / "mirel_emu_fuzz";
  std::filesystem::create_directories(dir);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good;
    int changes = 1 + next() % 8;
    // Only bytes in the first 0x1000 are changed, which is where the headers and directories lie
    // in this file.
    for (int i = 0; i < changes; ++i) bytes[next() % 0x1000] = static_cast<uint8_t>(next());
    // About one round in eight also cuts the file to a random shorter length.
    if (next() % 8 == 0) bytes.resize(next() % bytes.size());
    std::string error;
    auto image = ParsePeImage(bytes, error);
    EXPECT_TRUE(image || !error.empty());
    // Only the first 40 images that parse are written out and loaded. This keeps the 3000 rounds
    // quick while still loading damaged images.
    if (image && loaded < 40) {
      ++loaded;
      std::ofstream((dir / "damaged.exe").string(), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      MachineOptions options = TestOptions((dir / "damaged.exe").string());
      auto machine = Machine::Create(options, error);
      EXPECT_TRUE(machine || !error.empty());
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirel::emu
