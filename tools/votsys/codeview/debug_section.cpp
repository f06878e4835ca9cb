/*
 * Adds CodeView data to a linked PE image in place. AddDebugSection builds the section bytes:
 * zeroed debug directory slots, the CodeView block and, for a DLL, a misc entry naming the file.
 * It has objcopy append them as .debug at an RVA beyond every section, then reloads the result. It
 * then fills the directory, points data directory kDebugDirectory at it, and turns COFF symbol
 * values into RVAs. The output is written to a temporary file next to the image, which then
 * replaces the image by rename with the original permissions.
 */
#include "votsys/codeview/debug_section.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "votsys/codeview/byte_writer.h"
#include "votsys/core/pe_image.h"
#include "votsys/core/process.h"
#include "votsys/core/root.h"
#include "votsys/core/temp_file.h"

namespace mirel::votsys::cv {
namespace {

// Each entry is written as seven 32-bit words.
constexpr std::uint32_t kDirectoryEntrySize = 28;
constexpr std::uint32_t kCodeViewEntry = 2;
constexpr std::uint32_t kMiscEntry = 4;
constexpr std::uint32_t kMiscExecutableName = 1;

struct Entry {
  std::uint32_t type;
  std::uint32_t offset;  // in the section
  std::uint32_t size;
};

std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
  // An alignment of 0 leaves the value unchanged. AlignUp(0x5200, 0x1000) is 0x6000.
  return alignment ? (value + alignment - 1) / alignment * alignment : value;
}

// The misc entry of a DLL: its file name, which the debugger shows for the DLL's modules.
std::vector<std::uint8_t> MiscName(const std::string& name) {
  ByteWriter w;
  w.U32(kMiscExecutableName);
  w.U32(0);  // length, below
  w.U8(0);   // not Unicode
  w.U8(0);
  w.U16(0);
  w.Bytes(name);
  w.U8(0);
  w.ZeroPad();
  // The length covers the whole padded record. For "a.dll": 12 header bytes, 5 name bytes and a
  // terminator make 18, padded to 20.
  w.Patch32(4, static_cast<std::uint32_t>(w.size()));
  return w.bytes();
}

std::string Hex(std::uint32_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

}  // namespace

DebugSectionResult AddDebugSection(const std::string& path,
                                   const std::vector<std::uint8_t>& codeview,
                                   bool directory_in_rdata) {
  DebugSectionResult result;
  PeImage image;
  if (std::string error = image.Load(path); !error.empty()) return {error, ""};

  // The section: room for the directory, then the CodeView data, then the DLL's name.
  std::vector<Entry> entries;
  std::vector<std::uint8_t> misc = image.is_dll()
                                       ? MiscName(std::filesystem::path(path).filename().string())
                                       : std::vector<std::uint8_t>();
  // One CodeView entry, plus a misc entry for a DLL.
  std::uint32_t count = misc.empty() ? 1 : 2;
  ByteWriter section;
  // Only zeros for now. The entries need the file offset objcopy gives .debug, so they are filled
  // in after the reload.
  for (std::uint32_t i = 0; i < count * kDirectoryEntrySize; ++i) section.U8(0);
  entries.push_back({kCodeViewEntry, static_cast<std::uint32_t>(section.size()),
                     static_cast<std::uint32_t>(codeview.size())});
  section.Bytes(codeview);
  // Keeps the misc entry on a four-byte boundary.
  section.ZeroPad();
  if (!misc.empty()) {
    entries.push_back({kMiscEntry, static_cast<std::uint32_t>(section.size()),
                       static_cast<std::uint32_t>(misc.size())});
    section.Bytes(misc);
  }

  // Uses the larger of virtual and raw size, so the new section overlaps none that already exists.
  std::uint32_t end = 0;
  for (const PeSection& s : image.sections())
    end = std::max(end, s.virtual_address + std::max(s.virtual_size, s.raw_size));
  std::uint32_t rva = AlignUp(end, image.section_alignment());

  std::string dir = std::filesystem::path(path).parent_path().string();
  // Creating the temporary files in the image's directory lets the final rename stay on one
  // filesystem.
  TempFile contents("votcv", dir);
  TempFile output("votcv", dir);
  if (contents.path().empty() || output.path().empty()) return {"cannot make a temporary file", ""};
  std::ofstream(contents.path(), std::ios::binary)
      .write(reinterpret_cast<const char*>(section.bytes().data()),
             static_cast<std::streamsize>(section.size()));
  // objcopy lays the headers out again for the new section header and keeps the symbols.
  RunResult run =
      RunProgram({kObjcopy, "--add-section", ".debug=" + contents.path(), "--set-section-flags",
                  ".debug=contents,readonly,data", "--change-section-address",
                  ".debug=" + Hex(image.image_base() + rva), path, output.path()},
                 Capture(true, true));
  if (run.exit_code != 0) return {"objcopy could not add the .debug section: " + run.err, ""};

  PeImage amended;
  if (std::string error = amended.Load(output.path()); !error.empty()) return {error, ""};
  const PeSection* debug = amended.Find(".debug");
  // Entries address the section's raw bytes, so the whole built section must have survived.
  if (!debug || debug->raw_size < section.size()) return {"objcopy lost the .debug section", ""};
  // Edits amended's copy of the file in place. Save writes it out below.
  std::vector<std::uint8_t>& bytes = amended.bytes();

  std::uint32_t directory_rva = debug->virtual_address;
  std::uint32_t directory_at = debug->raw_pointer;
  std::uint32_t directory_size = count * kDirectoryEntrySize;
  if (directory_in_rdata) {
    const PeSection* rdata = amended.Find(".rdata");
    // The directory goes just after .rdata's used bytes, rounded up to 4, and must still fit in
    // its raw size. Virtual size 0x1F2, raw size 0x200 and 28 bytes give 0x1F4 + 28 = 0x210 >
    // 0x200, so the directory stays in .debug.
    std::uint32_t place = rdata ? AlignUp(rdata->virtual_size, 4) : 0;
    if (rdata && place + directory_size <= rdata->raw_size) {
      directory_rva = rdata->virtual_address + place;
      directory_at = rdata->raw_pointer + place;
      // Offset 8 in a section header is its virtual size, grown here to cover the directory.
      Put32(&bytes[rdata->header_at + 8], place + directory_size);  // its virtual size
    } else {
      result.warning = "no room at the end of .rdata; the debug directory stays in .debug";
    }
  }
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    // Entries go wherever the directory ended up, but the data they address is always in .debug.
    std::uint8_t* e = &bytes[directory_at + i * kDirectoryEntrySize];
    Put32(e, 0);
    Put32(e + 4, amended.timestamp());
    Put32(e + 8, 0);
    Put32(e + 12, entries[i].type);
    Put32(e + 16, entries[i].size);
    // The data's RVA, followed by its file offset.
    Put32(e + 20, debug->virtual_address + entries[i].offset);
    Put32(e + 24, debug->raw_pointer + entries[i].offset);
  }
  // The data directory slot takes the directory's RVA and its size in bytes.
  Put32(&bytes[amended.DirectoryAt(kDebugDirectory)], directory_rva);
  Put32(&bytes[amended.DirectoryAt(kDebugDirectory) + 4], directory_size);

  // The debugger adds the load base to a symbol's value: make every value an RVA.
  const auto& sections = amended.sections();
  for (const CoffSymbol& symbol : amended.Symbols()) {
    // Skips undefined, absolute and debug symbols, and any section number outside the table.
    if (symbol.section < 1 || static_cast<std::size_t>(symbol.section) > sections.size()) continue;
    // Offset 8 of a COFF symbol record is its value. A value of 0x10 in a section at RVA 0x1000
    // becomes 0x1010.
    Put32(&bytes[symbol.at + 8], symbol.value + sections[symbol.section - 1].virtual_address);
  }

  std::error_code error;
  // The original file's permissions are read before it is replaced. An error here is ignored.
  auto permissions = std::filesystem::status(path, error).permissions();
  if (!amended.Save(output.path())) return {"cannot write " + output.path(), ""};
  std::filesystem::permissions(output.path(), permissions, error);
  std::filesystem::rename(output.path(), path, error);
  // Only a failed rename is reported. After a failed Save the image is left untouched.
  if (error) return {"cannot replace " + path + ": " + error.message(), ""};
  return result;
}

}  // namespace mirel::votsys::cv
