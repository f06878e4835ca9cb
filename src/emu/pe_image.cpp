/*
 * Parses an in-memory i386 PE32 file into a PeImage: headers, section table, imports, exports and
 * base relocations, in that order. Every step after Sections finds its data by mapping RVAs to
 * file offsets through the section list, so the order cannot change. Reader returns 0 or nothing
 * for reads past the end of the file, and Parser adds explicit range checks wherever a 0 would be
 * taken for real data. The first malformed structure stops parsing, leaves a message in the
 * caller's error string and yields no image. SectionProtection turns section flags into a page
 * protection value.
 */
#include "emu/pe_image.h"

#include <cstring>

#include "platform/debug_target.h"

namespace mirel::emu {
namespace {

// Windows refuses more sections than this, and so do we: it bounds the work on a bad file.
constexpr uint32_t kMaxSections = 96;
// These limits bound the work a malformed file can cause. kMaxImageSize is 1 GB, kMaxNameLength is
// 512 bytes, and kMaxImportEntries caps both the import slots across all DLLs and the export
// function count.
constexpr uint32_t kMaxImageSize = 0x40000000;
constexpr size_t kMaxNameLength = 512;
constexpr uint32_t kMaxImportEntries = 65536;

// Indices into the data directory array, which is read into dirs_.
enum DirectoryIndex { kExportDir = 0, kImportDir = 1, kRelocDir = 5, kTlsDir = 9 };

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // The sum is done in 64 bits, so a 32-bit offset plus a size cannot wrap past the end check.
  bool Has(uint64_t offset, uint64_t size) const { return offset + size <= bytes_.size(); }
  // Reads out of range return 0 instead of failing. Callers that must tell 0 from absent data
  // check Has first.
  uint8_t U8(uint64_t offset) const { return Has(offset, 1) ? bytes_[offset] : 0; }
  uint16_t U16(uint64_t offset) const {
    uint16_t v = 0;
    if (Has(offset, 2)) std::memcpy(&v, bytes_.data() + offset, 2);
    return v;
  }
  uint32_t U32(uint64_t offset) const {
    uint32_t v = 0;
    if (Has(offset, 4)) std::memcpy(&v, bytes_.data() + offset, 4);
    return v;
  }
  // A zero-terminated name; nothing when it runs off the file or is too long.
  std::optional<std::string> Name(uint64_t offset) const {
    std::string s;
    for (uint64_t i = offset; i < bytes_.size(); ++i) {
      if (bytes_[i] == 0) return s;
      if (s.size() >= kMaxNameLength) return std::nullopt;
      s.push_back(static_cast<char>(bytes_[i]));
    }
    return std::nullopt;
  }
  size_t size() const { return bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
};

class Parser {
 public:
  Parser(std::span<const uint8_t> file, std::string& error) : r_(file), error_(error) {}

  // Sections must run before the others, because Offset maps RVAs through image_.sections and
  // sizeOfHeaders.
  std::optional<PeImage> Parse() {
    if (!Headers() || !Sections()) return std::nullopt;
    if (!Imports() || !Exports() || !Relocations()) return std::nullopt;
    return std::move(image_);
  }

 private:
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  // File offset of an RVA with at least size bytes behind it in the same section.
  std::optional<uint64_t> Offset(uint32_t rva, uint32_t size = 1) const {
    if (rva < image_.sizeOfHeaders && uint64_t(rva) + size <= image_.sizeOfHeaders &&
        r_.Has(rva, size))
      return rva;
    for (const PeSection& s : image_.sections) {
      if (rva < s.virtualAddress) continue;
      uint64_t delta = uint64_t(rva) - s.virtualAddress;
      if (delta + size > s.rawSize) continue;
      uint64_t offset = uint64_t(s.rawOffset) + delta;
      if (r_.Has(offset, size)) return offset;
    }
    return std::nullopt;
  }

  std::optional<std::string> NameAt(uint32_t rva) const {
    auto off = Offset(rva);
    if (!off) return std::nullopt;
    return r_.Name(*off);
  }

  bool Headers() {
    if (r_.size() < 0x40 || r_.U16(0) != 0x5A4D) return Fail("not an executable (no MZ header)");
    // The offset of the PE header is read from offset 0x3C of the DOS header.
    uint32_t pe = r_.U32(0x3C);
    if (!r_.Has(pe, 24) || r_.U32(pe) != 0x00004550) return Fail("no PE header");
    if (r_.U16(pe + 4) != 0x14C) return Fail("not an i386 program");
    numberOfSections_ = r_.U16(pe + 6);
    image_.pointerToSymbolTable = r_.U32(pe + 12);
    image_.numberOfSymbols = r_.U32(pe + 16);
    uint16_t optionalSize = r_.U16(pe + 20);
    image_.characteristics = r_.U16(pe + 22);
    uint64_t opt = pe + 24;
    // The 96 bytes are the fixed part of the PE32 optional header before the data directories, and
    // all the fields below are read from it.
    if (optionalSize < 96 || !r_.Has(opt, optionalSize)) return Fail("truncated optional header");
    if (r_.U16(opt) != 0x10B) return Fail("not a PE32 image");
    image_.entryRva = r_.U32(opt + 16);
    image_.imageBase = r_.U32(opt + 28);
    image_.sectionAlignment = r_.U32(opt + 32);
    image_.sizeOfImage = r_.U32(opt + 56);
    image_.sizeOfHeaders = r_.U32(opt + 60);
    image_.subsystem = r_.U16(opt + 68);
    image_.sizeOfStackReserve = r_.U32(opt + 72);
    uint32_t dirCount = r_.U32(opt + 92);
    // Sections must align to whole 4 KB pages, the base must be a multiple of 64 KB, and base plus
    // SizeOfImage must end at or below 0x80000000.
    if (image_.sectionAlignment < 0x1000 || (image_.sectionAlignment & 0xFFF) != 0)
      return Fail("unsupported section alignment");
    if ((image_.imageBase & 0xFFFF) != 0) return Fail("image base not aligned to 64 KB");
    if (image_.sizeOfImage == 0 || image_.sizeOfImage > kMaxImageSize)
      return Fail("bad image size");
    if (image_.sizeOfHeaders > image_.sizeOfImage) return Fail("bad header size");
    if (uint64_t(image_.imageBase) + image_.sizeOfImage > 0x80000000ull)
      return Fail("image does not fit below 2 GB");
    // A directory is read only when the count announces it and the optional header has room for
    // it, and the rest stay zero, meaning absent. For example, an optionalSize of 224 leaves room
    // for all 16 directories, since 96 + 8 × 16 = 224.
    for (uint32_t i = 0; i < 16 && i < dirCount && 96 + 8 * (i + 1) <= optionalSize; ++i) {
      dirs_[i][0] = r_.U32(opt + 96 + 8 * i);
      dirs_[i][1] = r_.U32(opt + 100 + 8 * i);
    }
    image_.tlsRva = dirs_[kTlsDir][0];
    image_.tlsSize = dirs_[kTlsDir][1];
    // The section table starts right after the optional header, at its declared size.
    sectionTable_ = opt + optionalSize;
    return true;
  }

  bool Sections() {
    if (numberOfSections_ > kMaxSections) return Fail("too many sections");
    if (!r_.Has(sectionTable_, uint64_t(numberOfSections_) * 40))
      return Fail("truncated section table");
    for (uint32_t i = 0; i < numberOfSections_; ++i) {
      uint64_t at = sectionTable_ + 40 * i;
      PeSection s;
      for (int c = 0; c < 8 && r_.U8(at + c) != 0; ++c)
        s.name.push_back(static_cast<char>(r_.U8(at + c)));
      s.virtualSize = r_.U32(at + 8);
      s.virtualAddress = r_.U32(at + 12);
      s.rawSize = r_.U32(at + 16);
      s.rawOffset = r_.U32(at + 20);
      s.characteristics = r_.U32(at + 36);
      // A virtual size of 0 takes the raw size. Each section must start after the headers and end
      // within SizeOfImage.
      if (s.virtualSize == 0) s.virtualSize = s.rawSize;
      uint64_t end = uint64_t(s.virtualAddress) + s.virtualSize;
      if (s.virtualAddress < image_.sizeOfHeaders || end > image_.sizeOfImage)
        return Fail("section " + s.name + " lies outside the image");
      // Only what the section's size covers is loaded from the file.
      if (s.rawSize > s.virtualSize) s.rawSize = s.virtualSize;
      if (s.rawSize > 0 && !r_.Has(s.rawOffset, s.rawSize))
        return Fail("section " + s.name + " runs past the end of the file");
      image_.sections.push_back(std::move(s));
    }
    return true;
  }

  bool Imports() {
    uint32_t rva = dirs_[kImportDir][0];
    if (rva == 0 || dirs_[kImportDir][1] == 0) return true;
    uint32_t total = 0;
    // Import descriptors are 20 bytes each and are read until one has both a zero name and a zero
    // IAT. Every descriptor must lie within the headers or a section.
    for (uint32_t d = rva;; d += 20) {
      auto at = Offset(d, 20);
      if (!at) return Fail("import directory runs past its section");
      uint32_t lookup = r_.U32(*at), nameRva = r_.U32(*at + 12), iat = r_.U32(*at + 16);
      if (nameRva == 0 && iat == 0) break;
      PeImportModule module;
      auto name = NameAt(nameRva);
      if (!name || name->empty()) return Fail("bad imported DLL name");
      module.dll = *name;
      // Entries are read from the lookup table when it exists, otherwise from the IAT itself.
      // Either way, iatRva records slot i of the IAT.
      uint32_t table = lookup ? lookup : iat;
      for (uint32_t i = 0;; ++i) {
        // The count runs across all DLLs, so the cap bounds the total work.
        if (++total > kMaxImportEntries) return Fail("too many imports");
        auto slot = Offset(table + 4 * i, 4);
        if (!slot) return Fail("import table of " + module.dll + " runs past its section");
        uint32_t v = r_.U32(*slot);
        if (v == 0) break;
        PeImportEntry e;
        e.iatRva = iat + 4 * i;
        // With the high bit set, the low 16 bits are an ordinal. Otherwise the value is the RVA of
        // a 2-byte hint followed by the name.
        if (v & 0x80000000u) {
          e.byOrdinal = true;
          e.ordinal = static_cast<uint16_t>(v & 0xFFFF);
        } else {
          auto hint = Offset(v, 2);
          auto fname = NameAt(v + 2);
          if (!hint || !fname) return Fail("bad import name in " + module.dll);
          e.ordinal = r_.U16(*hint);
          e.name = *fname;
        }
        if (uint64_t(e.iatRva) + 4 > image_.sizeOfImage) return Fail("import slot outside image");
        module.entries.push_back(std::move(e));
      }
      image_.imports.push_back(std::move(module));
    }
    return true;
  }

  bool Exports() {
    uint32_t rva = dirs_[kExportDir][0], size = dirs_[kExportDir][1];
    if (rva == 0 || size == 0) return true;
    // The export directory is 40 bytes. It holds the name RVA at 12, the ordinal base at 16, the
    // function and name counts at 20 and 24, and the three table RVAs at 28, 32 and 36.
    auto at = Offset(rva, 40);
    if (!at) return Fail("bad export directory");
    if (auto name = NameAt(r_.U32(*at + 12))) image_.exportName = *name;
    uint32_t base = r_.U32(*at + 16);
    uint32_t functionCount = r_.U32(*at + 20), nameCount = r_.U32(*at + 24);
    uint32_t functions = r_.U32(*at + 28), names = r_.U32(*at + 32),
             ordinals = r_.U32(*at + 36);
    if (functionCount > kMaxImportEntries || nameCount > functionCount)
      return Fail("bad export counts");
    // functionCount is at most 65536, so functionCount × 4 fits in 32 bits.
    auto fnTable = Offset(functions, functionCount * 4);
    if (functionCount && !fnTable) return Fail("bad export address table");
    std::vector<std::string> nameOf(functionCount);
    if (nameCount) {
      auto nameTable = Offset(names, nameCount * 4);
      auto ordTable = Offset(ordinals, nameCount * 2);
      if (!nameTable || !ordTable) return Fail("bad export name table");
      for (uint32_t i = 0; i < nameCount; ++i) {
        // Name entry i pairs with ordinal-table entry i, which indexes the function table.
        // Functions that no name refers to keep an empty name.
        uint16_t index = r_.U16(*ordTable + 2 * i);
        auto n = NameAt(r_.U32(*nameTable + 4 * i));
        if (!n || index >= functionCount) return Fail("bad export name");
        nameOf[index] = *n;
      }
    }
    for (uint32_t i = 0; i < functionCount; ++i) {
      uint32_t f = r_.U32(*fnTable + 4 * i);
      if (f == 0) continue;
      // The ordinal is base + index. An address inside the export directory's own range is marked
      // as forwarded and is not checked against SizeOfImage.
      PeExport e{nameOf[i], base + i, f, f >= rva && f < rva + size};
      if (!e.forwarded && f >= image_.sizeOfImage) return Fail("export outside image");
      image_.exports.push_back(std::move(e));
    }
    return true;
  }

  bool Relocations() {
    uint32_t rva = dirs_[kRelocDir][0], size = dirs_[kRelocDir][1];
    if (rva == 0 || size == 0) return true;
    image_.hasRelocations = true;
    // The whole relocation directory must map to one contiguous range in the file.
    auto at = Offset(rva, size);
    if (!at) return Fail("bad relocation directory");
    uint64_t end = *at + size;
    // Each block has an 8-byte header (page RVA and block size) and then 2-byte entries. The top 4
    // bits of an entry are its type and the low 12 bits its offset in the page. For example, page
    // 0x2000 with entry 0x3010 gives a type 3 relocation at 0x2010.
    for (uint64_t block = *at; block + 8 <= end;) {
      uint32_t page = r_.U32(block), blockSize = r_.U32(block + 4);
      // A block smaller than its own header would stop the loop from advancing, and a block
      // reaching past the directory would read outside it.
      if (blockSize < 8 || block + blockSize > end) return Fail("bad relocation block");
      for (uint64_t e = block + 8; e + 2 <= block + blockSize; e += 2) {
        uint16_t entry = r_.U16(e);
        uint32_t type = entry >> 12, target = page + (entry & 0xFFF);
        if (type == 0) continue;  // padding
        // Type 0 is padding, and type 3 is the only type accepted; it needs 4 bytes at the target
        // within the image.
        if (type != 3) return Fail("unsupported relocation type " + std::to_string(type));
        if (uint64_t(target) + 4 > image_.sizeOfImage) return Fail("relocation outside image");
        image_.relocations.push_back(target);
      }
      block += blockSize;
    }
    return true;
  }

  Reader r_;
  std::string& error_;
  PeImage image_;
  uint32_t numberOfSections_ = 0;
  uint64_t sectionTable_ = 0;
  // For each of the 16 directories, the RVA and the size; both stay 0 when the header does not
  // supply them.
  uint32_t dirs_[16][2] = {};
};

}  // namespace

std::optional<PeImage> ParsePeImage(std::span<const uint8_t> file, std::string& error) {
  return Parser(file, error).Parse();
}

// Characteristic bits 0x20000000, 0x40000000 and 0x80000000 are execute, read and write, and write
// implies read. For example, 0x60000020 gives PAGE_EXECUTE_READ, and a write-only section gives
// PAGE_READWRITE.
uint32_t SectionProtection(uint32_t characteristics) {
  bool exec = characteristics & 0x20000000, read = characteristics & 0x40000000,
       write = characteristics & 0x80000000;
  if (exec) return write ? PAGE_EXECUTE_READWRITE : (read ? PAGE_EXECUTE_READ : PAGE_EXECUTE);
  if (write) return PAGE_READWRITE;
  return read ? PAGE_READONLY : PAGE_NOACCESS;
}

}  // namespace mirel::emu
