/*
 * Reads a CodeView debug area into a debugger's module, symbol and type tables. Read parses the
 * subsection directory and grows the shared module vector so this image's modules follow those
 * already loaded. It then dispatches each subsection: module and source-module subsections fill
 * module records, symbol subsections go through WalkSymbols, and the global types become the
 * image's type table. symbolModule_ carries the module of the last aligned-symbols subsection into
 * the symbol handlers. Every read goes through ByteSpan and ByteReader, so an offset outside the
 * area yields empty data or zeros.
 */
#include "debugger/codeview_reader.h"

#include <algorithm>

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel::debugger {

namespace {

// Subsection types this reader handles; all others are passed over.
enum : uint16_t {
  kSubModule = 0x120,
  kSubAlignedSymbols = 0x125,
  kSubSourceModule = 0x127,
  kSubGlobalSymbols = 0x129,
  kSubGlobalTypes = 0x12B,
  kSubStaticSymbols = 0x134,
};

// An unknown symbol record longer than this is taken as the end of readable records.
constexpr uint16_t kLongestUnknownRecord = 500;
// Records whose layout is known and that the tables do not need.
constexpr uint16_t kSkippedRecords[] = {0x0001, 0x0004, 0x0005, 0x0006, 0x0009, 0x0206,
                                        0x0207, 0x0209, 0x0400, 0x0401, 0x0402,
                                        kSymFrameRelative, kSymRegister};

struct DirectoryEntry {
  uint16_t type = 0;
  uint16_t module = 0;
  ByteSpan bytes;  // the subsection, empty when it does not lie inside the area
};

class CodeViewReader {
 public:
  CodeViewReader(Host& host, ImageTables& image, DllRecord* dll, std::vector<ModuleRecord>& modules)
      : host_(host), image_(image), dll_(dll), modules_(modules) {}

  int Read(ByteSpan area) {
    std::vector<DirectoryEntry> entries = Directory(area);
    uint16_t highest = 0;
    // Only source-module subsections decide how many modules the image has.
    for (const auto& e : entries)
      if (e.type == kSubSourceModule) highest = std::max(highest, e.module);
    // Module numbers continue after the modules already loaded; entry 0 is never used.
    base_ = modules_.empty() ? 0 : static_cast<int>(modules_.size()) - 1;
    modules_.resize(base_ + highest + 1);
    for (int n = base_ + 1; n <= base_ + highest; ++n) {
      modules_[n].number = n;
      modules_[n].dll = dll_;
    }
    for (const auto& e : entries) {
      switch (e.type) {
        case kSubModule:
          if (ModuleRecord* m = Module(e.module)) ReadModule(e.bytes, *m);
          break;
        case kSubSourceModule:
          if (ModuleRecord* m = Module(e.module)) ReadSourceModule(e.bytes, *m);
          else ErrorBox(host_, FormatText(5102, e.module));
          break;
        case kSubAlignedSymbols:
          symbolModule_ = Module(e.module);
          // The aligned symbols are read only when their first word is the signature 1; the
          // records start after it.
          if (e.bytes.U32(0) == 1) WalkSymbols(e.bytes, 4, e.bytes.size());
          break;
        case kSubGlobalSymbols:
        case kSubStaticSymbols: {
          // A header of hash sizes first; the length of the symbols at 4.
          uint64_t end = 16 + uint64_t{e.bytes.U32(4)};
          // The end is clamped to the subsection, so a larger length cannot carry the walk past
          // it.
          WalkSymbols(e.bytes, 16, std::min<uint64_t>(end, e.bytes.size()));
          break;
        }
        case kSubGlobalTypes:
          // A later global-types subsection replaces an earlier one.
          image_.types = TypeTable(e.bytes);
          break;
        default:
          break;
      }
    }
    return highest;
  }

 private:
  std::vector<DirectoryEntry> Directory(ByteSpan area) {
    std::vector<DirectoryEntry> entries;
    // The directory's offset is the word at 4 of the area; the directory header holds the header
    // size, entry size and entry count.
    ByteSpan directory = area.From(area.U32(4));
    ByteReader r(directory);
    const uint16_t headerSize = r.U16();
    const uint16_t entrySize = r.U16();
    const uint32_t count = r.U32();
    // An entry shorter than 12 bytes cannot hold type, module, offset and size, so none are read.
    if (!r.Ok() || entrySize < 12) return entries;
    for (uint64_t i = 0; i < count; ++i) {
      ByteSpan e = directory.Sub(headerSize + i * entrySize, entrySize);
      // A count larger than the directory holds stops at the first entry that does not fit.
      if (e.empty()) break;
      entries.push_back({e.U16(0), e.U16(2), area.Sub(e.U32(4), e.U32(8))});
    }
    return entries;
  }

  // The module of a subsection's module index; null for an index outside the table.
  ModuleRecord* Module(uint16_t index) {
    // Indices are relative to base_, so module 1 of a second image is modules_[base_ + 1].
    if (index == 0 || base_ + index >= static_cast<int>(modules_.size())) return nullptr;
    return &modules_[base_ + index];
  }

  // Code offsets in the debug data are relative to the image's code base.
  uint32_t Code(uint32_t offset) const { return image_.info.codeBase + offset; }

  void ReadModule(ByteSpan sub, ModuleRecord& m) {
    ByteReader r(sub);
    r.Skip(4);  // overlay, library
    const uint16_t segments = r.U16();
    r.Skip(2);  // style
    // Segment descriptors of 12 bytes follow, and only the first is used: its offset at 4 and its
    // size at 8.
    const uint64_t descriptors = r.At();
    r.Skip(12 * uint64_t{segments});
    std::string name = r.Counted();
    if (!r.Ok()) return;
    m.name = name;
    if (segments > 0) {
      m.codeStart = Code(sub.U32(descriptors + 4));
      m.codeSize = sub.U32(descriptors + 8);
      m.codeEnd = m.codeStart + m.codeSize;
    }
  }

  void ReadSourceModule(ByteSpan sub, ModuleRecord& m) {
    ByteReader r(sub);
    const uint16_t files = r.U16();
    const uint16_t ranges = r.U16();
    r.Skip(4 * uint64_t{files});  // file-table offsets: the tables are read in sequence
    std::vector<CodeRange> moduleRanges;
    for (uint16_t i = 0; i < ranges && r.Ok(); ++i) {
      const uint32_t start = r.U32();
      const uint32_t end = r.U32();
      moduleRanges.push_back({Code(start), Code(end)});
    }
    r.Skip(2 * uint64_t{ranges});  // segment numbers
    // The file tables start on the next 4-byte boundary after the header arrays.
    r.AlignTo4();
    if (!r.Ok()) return;
    m.ranges = std::move(moduleRanges);
    // The module spans from its first range's start to its last range's end.
    if (!m.ranges.empty()) {
      m.codeStart = m.ranges.front().start;
      m.codeEnd = m.ranges.back().end;
      m.codeSize = m.codeEnd - m.codeStart;
    }
    m.sourceFiles.clear();
    m.currentSourceFile = -1;
    uint64_t at = r.At();
    // Each file's table follows the previous file's last line block, so a failed file stops the
    // rest.
    for (uint16_t f = 0; f < files; ++f)
      if (!ReadSourceFile(sub, at, m)) break;
  }

  // One file's table at at, then its line blocks; at moves past the last block read.
  bool ReadSourceFile(ByteSpan sub, uint64_t& at, ModuleRecord& m) {
    ByteReader r(sub, at);
    const uint16_t count = r.U16();
    r.Skip(2);
    // Check the whole table fits before making room for it.
    if (!r.Ok() || !sub.Has(r.At(), 12 * uint64_t{count})) return false;
    std::vector<uint32_t> blocks(count);
    for (auto& b : blocks) b = r.U32();
    SourceFileRecord file;
    file.ranges.resize(count);
    for (auto& range : file.ranges) {
      range.start = Code(r.U32());
      range.end = Code(r.U32());
    }
    file.name = r.Counted();
    if (!r.Ok()) return false;
    at = r.At();
    for (uint16_t i = 0; i < count; ++i) {
      // Line blocks are found through their offsets, not read in sequence.
      ByteReader b(sub, blocks[i]);
      b.Skip(2);  // segment
      const uint16_t entries = b.U16();
      // A block that does not fit stops this file's blocks, but the file is still added.
      if (!b.Ok() || !sub.Has(b.At(), 6 * uint64_t{entries})) break;
      LineRange& range = file.ranges[i];
      range.addresses.resize(entries);
      range.lines.resize(entries);
      for (auto& a : range.addresses) a = Code(b.U32());
      for (auto& l : range.lines) l = b.U16();
      // Line numbers take 2 bytes each, so an odd count adds 2 pad bytes; 3 entries take 4 + 12 +
      // 6 + 2 = 24 bytes.
      if (entries % 2) b.Skip(2);
      // at moves only past blocks that were read in full.
      if (b.Ok()) at = b.At();
    }
    m.sourceFiles.push_back(std::move(file));
    return true;
  }

  // Walks the symbol records of a subsection from offset pos up to limit.
  void WalkSymbols(ByteSpan sub, uint64_t pos, uint64_t limit) {
    while (pos < limit && sub.Has(pos, 4)) {
      const uint16_t length = sub.U16(pos);
      const uint16_t type = sub.U16(pos + 2);
      // The length counts the bytes after itself, type included: length 10 puts the next record at
      // pos + 12 and leaves 8 data bytes.
      const uint64_t next = pos + length + 2;
      ByteSpan data = length >= 2 ? sub.Sub(pos + 4, length - 2) : ByteSpan();
      switch (type) {
        case kSymConstant:
          Constant(data);
          break;
        case kSymLocalData:
        case kSymGlobalData:
        case kSymPublic:
          Data(type, data);
          break;
        case kSymLocalProcedure:
        case kSymGlobalProcedure:
          Procedure(type, data, sub, next, limit);
          break;
        default:
          // Listed records are passed at any length; an unlisted one longer than
          // kLongestUnknownRecord ends the walk.
          if (std::find(std::begin(kSkippedRecords), std::end(kSkippedRecords), type) ==
                  std::end(kSkippedRecords) &&
              length > kLongestUnknownRecord)
            return;
      }
      pos = next;
    }
  }

  void Constant(ByteSpan data) {
    // Only string constants are kept: the leaf at 2 must be kLeafString, a 2-byte length and the
    // text follow from 4, and then the counted name.
    if (!symbolModule_ || data.U16(2) != kLeafString) return;
    ByteReader r(data, 4);
    SymbolRecord s;
    s.text = r.Characters(r.U16());
    s.name = r.Counted();
    if (!r.Ok()) return;
    s.typeIndex = kStringConstantType;
    auto& table = symbolModule_->constants;
    // The module's table is made on first use.
    if (!table) table = std::make_unique<SymbolTable>();
    table->Add(std::move(s));
  }

  void Data(uint16_t type, ByteSpan data) {
    ByteReader r(data);
    const uint32_t offset = r.U32();
    const uint16_t section = r.U16();
    SymbolRecord s;
    s.typeIndex = r.U16();
    s.name = r.Counted();
    const auto& sections = image_.info.sections;
    // Section numbers start at 1, so 0 or a number above the section count drops the symbol.
    if (!r.Ok() || section == 0 || section > sections.size()) return;
    s.address = image_.info.loadBase + sections[section - 1].virtualAddress + offset;
    // Local data goes to the current module's statics and is dropped when there is none; global
    // data and publics go to the image's globals.
    if (type == kSymLocalData) {
      if (!symbolModule_) return;
      auto& table = symbolModule_->statics;
      if (!table) table = std::make_unique<SymbolTable>();
      table->Add(std::move(s));
    } else {
      image_.globals.Add(std::move(s));
    }
  }

  // A procedure and its locals: the frame-relative and register records after it, up to its end
  // record (an offset from the start of the subsection).
  void Procedure(uint16_t kind, ByteSpan data, ByteSpan sub, uint64_t next, uint64_t limit) {
    ByteReader r(data);
    r.Skip(4);  // parent
    // end is the offset of the procedure's end record in the subsection and bounds the search for
    // its locals.
    const uint32_t end = r.U32();
    r.Skip(4);  // next
    const uint32_t length = r.U32();
    const uint32_t debugStart = r.U32();
    const uint32_t debugEnd = r.U32();
    const uint32_t offset = r.U32();
    r.Skip(2);  // segment
    const uint16_t typeIndex = r.U16();
    r.Skip(1);  // flags
    std::string name = r.Counted();
    if (!r.Ok()) return;
    auto f = std::make_unique<FunctionRecord>();
    f->name = name;
    f->kind = kind;
    f->start = Code(offset);
    // The debug start and end are offsets from the procedure's start.
    f->afterPrologue = f->start + debugStart;
    f->epilogue = f->start + debugEnd;
    f->end = f->start + length;
    ReadLocals(sub, next, std::min<uint64_t>(end, limit), *f);
    SymbolRecord s;
    s.name = name;
    s.typeIndex = typeIndex;
    s.address = f->start;
    s.function = f.get();
    // Without a current module, the record and its locals are discarded.
    if (symbolModule_) {
      symbolModule_->functions.push_back(std::move(f));
      image_.globals.Add(std::move(s));
    }
  }

  void ReadLocals(ByteSpan sub, uint64_t pos, uint64_t end, FunctionRecord& f) {
    while (pos < end && sub.Has(pos, 4)) {
      const uint16_t length = sub.U16(pos);
      const uint16_t type = sub.U16(pos + 2);
      // Locals belong to the nearest procedure before them: a second procedure ends the list
      // (and keeps a damaged end offset from making the walks quadratic).
      if (type == kSymLocalProcedure || type == kSymGlobalProcedure) return;
      ByteSpan data = length >= 2 ? sub.Sub(pos + 4, length - 2) : ByteSpan();
      ByteReader r(data);
      LocalRecord local;
      // A register local keeps its register number in value and is marked with kRegisterFlag; a
      // frame-relative local keeps its signed offset.
      if (type == kSymRegister) {
        local.typeIndex = r.U16();
        local.value = r.U16();
        local.flags = LocalRecord::kRegisterFlag;
        local.name = r.Counted();
        if (r.Ok()) f.locals.push_back(std::move(local));
      } else if (type == kSymFrameRelative) {
        local.value = r.I32();
        local.typeIndex = r.U16();
        local.name = r.Counted();
        if (r.Ok()) f.locals.push_back(std::move(local));
      }
      // Uses the same record-size rule as WalkSymbols.
      pos += length + 2;
    }
  }

  Host& host_;
  ImageTables& image_;
  DllRecord* dll_;
  std::vector<ModuleRecord>& modules_;
  // Index in modules_ of the entry just before this image's module 1.
  int base_ = 0;
  ModuleRecord* symbolModule_ = nullptr;
};

}  // namespace

int ReadCodeView(Host& host, ByteSpan area, ImageTables& image, DllRecord* dll,
                 std::vector<ModuleRecord>& modules) {
  return CodeViewReader(host, image, dll, modules).Read(area);
}

}  // namespace mirel::debugger
