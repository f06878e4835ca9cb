/*
 * Writes small PE images byte by byte for the reader's tests. Bytes is the little-endian buffer
 * every other builder appends to. SymbolStream, SourceModule, ModuleSubsection and TypeRecords
 * make the subsections, and CodeView joins them behind an "NB09" header and ends them with a
 * directory. BuildImage places the CodeView area and an optional misc name in a debug directory,
 * lays out the sections with an import directory, and writes the headers and a COFF symbol table
 * with its string table. Positions that depend on later sizes are reserved first and patched with
 * Put32 once the sizes are known.
 */
#include "image_builder.h"

namespace mirel::debugger::testing {

Bytes& Bytes::U8(uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  return *this;
}
// Low byte first: U16(0x1234) appends 0x34 then 0x12.
Bytes& Bytes::U16(uint32_t v) { return U8(v).U8(v >> 8); }
Bytes& Bytes::U32(uint32_t v) { return U16(v).U16(v >> 16); }
Bytes& Bytes::Chars(const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  return *this;
}
// The length takes one byte, so it is stored modulo 256.
Bytes& Bytes::Counted(const std::string& s) { return U8(static_cast<uint32_t>(s.size())).Chars(s); }
Bytes& Bytes::Append(const Bytes& other) {
  b.insert(b.end(), other.b.begin(), other.b.end());
  return *this;
}
Bytes& Bytes::Align4() {
  while (b.size() % 4) b.push_back(0);
  return *this;
}
// Overwrites four bytes in place; at + 4 must not exceed the buffer's size.
void Bytes::Put32(size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

SymbolStream SymbolStream::Aligned() {
  SymbolStream s;
  s.bytes_.U32(1);
  return s;
}

SymbolStream SymbolStream::Global() {
  SymbolStream s;
  s.global_ = true;
  // 16 header bytes; Finish puts the length of the symbols after them into the word at offset 4.
  s.bytes_.U16(0).U16(0).U32(0).U32(0).U32(0);
  return s;
}

SymbolStream& SymbolStream::Record(uint16_t type, const Bytes& data) {
  // The length word counts the type word and the data, not itself.
  bytes_.U16(static_cast<uint32_t>(data.size() + 2)).U16(type).Append(data);
  return *this;
}

SymbolStream& SymbolStream::Procedure(uint16_t kind, const std::string& name, uint32_t offset,
                                      uint32_t length, uint32_t debugStart, uint32_t debugEnd,
                                      uint16_t typeIndex) {
  // Only the latest procedure is remembered, so End closes that one.
  openProcedure_ = bytes_.size();
  Bytes d;
  d.U32(0).U32(0).U32(0).U32(length).U32(debugStart).U32(debugEnd).U32(offset).U16(1)
      .U16(typeIndex).U8(0).Counted(name);
  return Record(kind, d);
}

SymbolStream& SymbolStream::FrameLocal(const std::string& name, int32_t offset,
                                       uint16_t typeIndex) {
  return Record(0x0200, Bytes().U32(static_cast<uint32_t>(offset)).U16(typeIndex).Counted(name));
}

SymbolStream& SymbolStream::RegisterLocal(const std::string& name, uint16_t reg,
                                          uint16_t typeIndex) {
  return Record(0x0002, Bytes().U16(typeIndex).U16(reg).Counted(name));
}

SymbolStream& SymbolStream::End() {
  // The procedure's end field (8 bytes into its record) holds the end record's offset.
  bytes_.Put32(openProcedure_ + 8, static_cast<uint32_t>(bytes_.size()));
  return Record(0x0006, Bytes());
}

SymbolStream& SymbolStream::Data(uint16_t kind, const std::string& name, uint16_t section,
                                 uint32_t offset, uint16_t typeIndex) {
  return Record(kind, Bytes().U32(offset).U16(section).U16(typeIndex).Counted(name));
}

SymbolStream& SymbolStream::StringConstant(const std::string& name, const std::string& text) {
  return Record(0x0003, Bytes().U16(0x470).U16(0x8010).U16(static_cast<uint32_t>(text.size()))
                            .Chars(text).Counted(name));
}

Bytes SymbolStream::Finish() const {
  Bytes out = bytes_;
  // The symbols after the 16-byte header; a header with no records gives 0.
  if (global_) out.Put32(4, static_cast<uint32_t>(out.size() - 16));
  return out;
}

// Lays out the header first, then each file's table followed by that file's line blocks. The
// offsets are computed in one pass and the bytes are written in a second pass, so the two passes
// must agree byte for byte.
Bytes SourceModule(const std::vector<SourceFileLayout>& files) {
  std::vector<const LineRangeLayout*> all;
  for (const auto& f : files)
    for (const auto& r : f.ranges) all.push_back(&r);
  // Per file 4 bytes of table offset; per range 8 bytes of start and end and 2 bytes of segment.
  // For one.c in the sample (1 file, 2 ranges) this gives 4 + 4 + 20 = 28, already a multiple of
  // 4.
  size_t header = 4 + 4 * files.size() + 10 * all.size();
  header = (header + 3) / 4 * 4;
  // Where each file's table and its line blocks go.
  std::vector<uint32_t> tables;
  std::vector<std::vector<uint32_t>> blocks;
  size_t at = header;
  for (const auto& f : files) {
    tables.push_back(static_cast<uint32_t>(at));
    // Count and pad words, then 12 bytes per range (block offset, start, end), then the counted
    // name. There is no alignment after the name: for "/src/one.c", 28 + 4 + 24 + 11 puts the
    // first block at 67.
    at += 4 + 12 * f.ranges.size() + 1 + f.name.size();
    blocks.emplace_back();
    for (const auto& r : f.ranges) {
      blocks.back().push_back(static_cast<uint32_t>(at));
      // 4 bytes of segment and count, then 6 bytes per entry, plus 2 when the count is odd. Four
      // entries take 28 bytes and one entry takes 12.
      at += 4 + 6 * r.entries.size() + (r.entries.size() % 2 ? 2 : 0);
    }
  }
  Bytes out;
  out.U16(static_cast<uint32_t>(files.size())).U16(static_cast<uint32_t>(all.size()));
  for (uint32_t t : tables) out.U32(t);
  for (const auto* r : all) out.U32(r->start).U32(r->end);
  for (size_t i = 0; i < all.size(); ++i) out.U16(1);
  out.Align4();
  for (size_t f = 0; f < files.size(); ++f) {
    out.U16(static_cast<uint32_t>(files[f].ranges.size())).U16(0);
    for (uint32_t b : blocks[f]) out.U32(b);
    for (const auto& r : files[f].ranges) out.U32(r.start).U32(r.end);
    out.Counted(files[f].name);
    for (const auto& r : files[f].ranges) {
      out.U16(1).U16(static_cast<uint32_t>(r.entries.size()));
      for (const auto& e : r.entries) out.U32(e.first);
      for (const auto& e : r.entries) out.U16(e.second);
      // An odd count leaves the block 2 bytes short of a multiple of 4; this pad matches the 2
      // bytes added in the first pass.
      if (r.entries.size() % 2) out.U16(0);
    }
  }
  return out;
}

Bytes ModuleSubsection(const std::string& name, uint32_t offset, uint32_t size) {
  // The counted name comes after the single descriptor's offset and size.
  return Bytes().U16(0).U16(0).U16(1).U16(0).U16(1).U16(0).U32(offset).U32(size).Counted(name);
}

uint16_t TypeRecords::Add(uint16_t leaf, const Bytes& data) {
  Bytes r;
  r.U16(static_cast<uint32_t>(data.size() + 2)).U16(leaf).Append(data);
  records_.push_back(r);
  // Indices start at 0x1000: the first record added is 0x1000, the second 0x1001.
  return static_cast<uint16_t>(0x1000 + records_.size() - 1);
}

Bytes TypeRecords::Finish() const {
  Bytes out;
  out.U32(0).U32(static_cast<uint32_t>(records_.size()));
  uint32_t offset = 0;
  for (const auto& r : records_) {
    // Offsets count from the first record's start, not from the start of this subsection.
    out.U32(offset);
    offset += static_cast<uint32_t>(r.size());
  }
  for (const auto& r : records_) out.Append(r);
  return out;
}

CodeView& CodeView::Add(uint16_t type, uint16_t module, const Bytes& data) {
  entries_.push_back({type, module, data});
  return *this;
}

Bytes CodeView::Finish() const {
  Bytes out;
  // The word after the signature is patched below with the directory's offset.
  out.Chars("NB09").U32(0);
  std::vector<uint32_t> offsets;
  for (const auto& e : entries_) {
    offsets.push_back(static_cast<uint32_t>(out.size()));
    // Each subsection starts on a 4-byte boundary; the directory records its unpadded size.
    out.Append(e.data).Align4();
  }
  out.Put32(4, static_cast<uint32_t>(out.size()));
  // A header of 16 bytes announcing 12-byte entries, then one entry per subsection in the order
  // they were added. Offsets count from the signature.
  out.U16(16).U16(12).U32(static_cast<uint32_t>(entries_.size())).U32(0).U32(0);
  for (size_t i = 0; i < entries_.size(); ++i)
    out.U16(entries_[i].type).U16(entries_[i].module).U32(offsets[i])
        .U32(static_cast<uint32_t>(entries_[i].data.size()));
  return out;
}

namespace {

// File offset of the first section's raw data; the headers and section table must fit below it.
constexpr uint32_t kHeaders = 0x400;
constexpr uint32_t kFileAlign = 0x200;

struct Section {
  std::string name;
  uint32_t rva;
  Bytes data;
  uint32_t raw = 0;
};

// Rounds v up to a multiple of a, for example Align(0x61, 0x200) = 0x200 and Align(0x200, 0x200) =
// 0x200.
uint32_t Align(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// The import directory laid out at rva.
Bytes Imports(const std::vector<ImportLayout>& imports, uint32_t rva) {
  // One 20-byte descriptor per DLL plus an all-zero one that ends the list.
  size_t at = (imports.size() + 1) * 20;
  struct Place {
    uint32_t lookup, iat, dll;
    std::vector<uint32_t> names;
  };
  std::vector<Place> places;
  for (const auto& i : imports) {
    Place p;
    p.lookup = static_cast<uint32_t>(at);
    // The lookup table and the address table each hold one slot per function plus a zero
    // terminator.
    at += 4 * (i.functions.size() + 1);
    p.iat = static_cast<uint32_t>(at);
    at += 4 * (i.functions.size() + 1);
    for (const auto& f : i.functions) {
      p.names.push_back(static_cast<uint32_t>(at));
      // A 2-byte hint, the name and its NUL.
      at += 2 + f.size() + 1;
    }
    p.dll = static_cast<uint32_t>(at);
    at += i.dll.size() + 1;
    places.push_back(p);
  }
  Bytes out;
  // The buffer is zero-filled, so the hints, terminators and NULs need no writes of their own.
  out.b.resize(at);
  for (size_t i = 0; i < imports.size(); ++i) {
    const Place& p = places[i];
    out.Put32(i * 20, rva + p.lookup);
    out.Put32(i * 20 + 12, rva + p.dll);
    out.Put32(i * 20 + 16, rva + p.iat);
    for (size_t f = 0; f < imports[i].functions.size(); ++f) {
      out.Put32(p.lookup + 4 * f, rva + p.names[f]);
      // Before binding, the address-table slots point at the same hint-and-name entries as the
      // lookup table.
      out.Put32(p.iat + 4 * f, rva + p.names[f]);
      const std::string& name = imports[i].functions[f];
      std::copy(name.begin(), name.end(), out.b.begin() + p.names[f] + 2);
    }
    std::copy(imports[i].dll.begin(), imports[i].dll.end(), out.b.begin() + p.dll);
  }
  return out;
}

}  // namespace

std::vector<uint8_t> BuildImage(const ImageLayout& layout) {
  std::vector<Section> sections = {{".text", 0x1000, layout.text},
                                   {".data", 0x2000, Bytes().U32(0).U32(0).U32(0).U32(0)},
                                   {".rdata", 0x3000, Bytes().U32(0).U32(0).U32(0).U32(0)},
                                   {".idata", 0x4000, Imports(layout.imports, 0x4000)}};
  // Without a .debug section the debug data goes into .rdata.
  if (layout.debugSection) sections.push_back({".debug", 0x5000, Bytes()});
  for (auto& s : sections) s.data.Align4();
  Section& debug = sections.back().name == ".debug" ? sections.back() : sections[2];
  // The directory follows the section's existing bytes; its 28-byte entries are reserved now and
  // filled once the file offsets are known.
  const uint32_t directoryAt = static_cast<uint32_t>(debug.data.size());
  // With no CodeView bytes no CodeView entries are written, whatever codeViewEntries says.
  const uint32_t codeViewEntries = layout.codeView.size() ? layout.codeViewEntries : 0;
  const uint32_t entries = codeViewEntries + (layout.miscName.empty() ? 0 : 1);
  debug.data.b.resize(directoryAt + 28 * entries);
  const uint32_t miscAt = static_cast<uint32_t>(debug.data.size());
  if (!layout.miscName.empty())
    debug.data.U32(1).U32(0).U32(0).Chars(layout.miscName).U8(0).Align4();
  const uint32_t codeViewAt = static_cast<uint32_t>(debug.data.size());
  debug.data.Append(layout.codeView);
  // Raw data after the headers, in section order.
  uint32_t raw = kHeaders;
  for (auto& s : sections) {
    s.raw = raw;
    // An empty section still takes one 0x200-byte block, which matches the raw size written into
    // its header.
    raw += Align(static_cast<uint32_t>(s.data.size() ? s.data.size() : 1), kFileAlign);
  }
  uint32_t entry = 0;
  for (; entry < codeViewEntries; ++entry) {
    const uint32_t at = directoryAt + 28 * entry;
    // Type 2 is CodeView. Each of the codeViewEntries entries points at the same bytes, by RVA at
    // +20 and by file offset at +24.
    debug.data.Put32(at + 12, 2);
    debug.data.Put32(at + 16, static_cast<uint32_t>(layout.codeView.size()));
    debug.data.Put32(at + 20, debug.rva + codeViewAt);
    debug.data.Put32(at + 24, debug.raw + codeViewAt);
  }
  if (!layout.miscName.empty()) {
    const uint32_t at = directoryAt + 28 * entry;
    // Type 4 is the misc entry; its size runs up to where the CodeView bytes begin.
    debug.data.Put32(at + 12, 4);
    debug.data.Put32(at + 16, codeViewAt - miscAt);
    debug.data.Put32(at + 20, debug.rva + miscAt);
    debug.data.Put32(at + 24, debug.raw + miscAt);
  }

  Bytes file;
  file.b.resize(kHeaders);
  file.b[0] = 'M';
  file.b[1] = 'Z';
  const uint32_t pe = 0x80;
  // The DOS header's offset 0x3C gives where the "PE\0\0" signature lies.
  file.Put32(0x3C, pe);
  file.Put32(pe, 0x00004550);
  auto put16 = [&](size_t at, uint32_t v) {
    file.b[at] = static_cast<uint8_t>(v);
    file.b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  // The 20-byte file header: the i386 machine, the section count, a 224-byte optional header and
  // its characteristics. The PE32 optional header follows at pe + 24.
  put16(pe + 4, 0x14C);
  put16(pe + 6, static_cast<uint32_t>(sections.size()));
  put16(pe + 20, 224);
  put16(pe + 22, 0x0102);
  put16(pe + 24, 0x10B);
  file.Put32(pe + 28, Align(static_cast<uint32_t>(layout.text.size()), kFileAlign));
  file.Put32(pe + 32, 0x200);
  file.Put32(pe + 36, 0x100);
  file.Put32(pe + 40, layout.entryRva);
  file.Put32(pe + 44, 0x1000);
  file.Put32(pe + 48, 0x2000);
  file.Put32(pe + 52, layout.imageBase);
  file.Put32(pe + 56, 0x1000);
  file.Put32(pe + 60, kFileAlign);
  // SizeOfImage covers RVAs up to 0x6000, which is the end of .debug when that section is present.
  file.Put32(pe + 80, 0x6000);
  file.Put32(pe + 84, kHeaders);
  put16(pe + 92, layout.subsystem);
  file.Put32(pe + 116, 16);
  if (!layout.imports.empty()) {
    // Data directory 1 (imports) sits at pe + 128 and directory 6 (debug) at pe + 168, each as an
    // RVA and a size.
    file.Put32(pe + 128, 0x4000);
    file.Put32(pe + 132, static_cast<uint32_t>(sections[3].data.size()));
  }
  if (entries) {
    file.Put32(pe + 168, debug.rva + directoryAt);
    file.Put32(pe + 172, 28 * entries);
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    // The section table follows the optional header, 40 bytes per section.
    const size_t h = pe + 248 + 40 * i;
    std::copy(sections[i].name.begin(), sections[i].name.end(), file.b.begin() + h);
    file.Put32(h + 8, static_cast<uint32_t>(sections[i].data.size()));
    file.Put32(h + 12, sections[i].rva);
    file.Put32(h + 16, Align(static_cast<uint32_t>(sections[i].data.size() ? sections[i].data.size() : 1), kFileAlign));
    file.Put32(h + 20, sections[i].raw);
  }
  for (const auto& s : sections) {
    // Zero-pads up to each section's file offset before appending its data.
    file.b.resize(s.raw);
    file.Append(s.data);
  }
  // Pads the last section to its aligned size; the symbol table starts there.
  file.b.resize(raw);
  if (!layout.noSymbolTable) {
    file.Put32(pe + 12, static_cast<uint32_t>(file.size()));
    uint32_t records = 0;
    Bytes strings;
    strings.U32(0);
    for (const auto& s : layout.symbols) {
      // A longer name is written as a zero word followed by its offset in the string table. A name
      // of 8 bytes or fewer is stored inline and padded with NULs, so an 8-byte name has no
      // terminator.
      if (s.name.size() > 8) {
        file.U32(0).U32(static_cast<uint32_t>(strings.size()));
        strings.Chars(s.name).U8(0);
      } else {
        std::string padded = s.name;
        padded.resize(8, '\0');
        file.Chars(padded);
      }
      file.U32(s.value).U16(static_cast<uint16_t>(s.section)).U16(0).U8(s.storageClass)
          .U8(s.auxiliary);
      // Each auxiliary record is 18 zero bytes, the same size as a symbol record.
      for (int a = 0; a < s.auxiliary; ++a) file.b.resize(file.size() + 18);
      records += 1 + s.auxiliary;
    }
    // The string table's first word holds its own size, including those 4 bytes, so the first long
    // name lies at offset 4.
    strings.Put32(0, static_cast<uint32_t>(strings.size()));
    file.Append(strings);
    // The count includes auxiliary records.
    file.Put32(pe + 16, records);
  }
  return file.b;
}

}  // namespace mirel::debugger::testing
