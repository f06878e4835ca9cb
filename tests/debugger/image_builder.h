#pragma once
// Small PE images with COFF symbols and CodeView 4 information, written byte by byte for the
// reader's tests: each test states the records it needs and nothing else.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mirel::debugger::testing {

// A little-endian byte buffer.
class Bytes {
 public:
  Bytes& U8(uint32_t v);
  Bytes& U16(uint32_t v);
  Bytes& U32(uint32_t v);
  Bytes& Chars(const std::string& s);
  Bytes& Counted(const std::string& s);
  Bytes& Append(const Bytes& other);
  Bytes& Align4();
  void Put32(size_t at, uint32_t v);
  size_t size() const { return b.size(); }
  std::vector<uint8_t> b;
};

// The symbol records of one subsection; positions count from the subsection's start.
class SymbolStream {
 public:
  // Aligned symbols: the signature 1 first. Global or static symbols: a 16-byte header whose
  // length word is filled by Finish.
  static SymbolStream Aligned();
  static SymbolStream Global();

  SymbolStream& Record(uint16_t type, const Bytes& data);
  // A procedure; its end record comes with End.
  SymbolStream& Procedure(uint16_t kind, const std::string& name, uint32_t offset,
                          uint32_t length, uint32_t debugStart, uint32_t debugEnd,
                          uint16_t typeIndex = 0);
  SymbolStream& FrameLocal(const std::string& name, int32_t offset, uint16_t typeIndex);
  SymbolStream& RegisterLocal(const std::string& name, uint16_t reg, uint16_t typeIndex);
  SymbolStream& End();
  SymbolStream& Data(uint16_t kind, const std::string& name, uint16_t section, uint32_t offset,
                     uint16_t typeIndex);
  SymbolStream& StringConstant(const std::string& name, const std::string& text);
  Bytes Finish() const;

 private:
  Bytes bytes_;
  bool global_ = false;
  size_t openProcedure_ = 0;
};

struct LineRangeLayout {
  uint32_t start = 0;
  uint32_t end = 0;
  std::vector<std::pair<uint32_t, uint16_t>> entries;  // code offset, line
};
struct SourceFileLayout {
  std::string name;
  std::vector<LineRangeLayout> ranges;
};
// A source-module subsection; the module's ranges are its files' ranges.
Bytes SourceModule(const std::vector<SourceFileLayout>& files);
// A module subsection with one segment descriptor.
Bytes ModuleSubsection(const std::string& name, uint32_t offset, uint32_t size);

// The global types; Add returns the new record's index.
class TypeRecords {
 public:
  uint16_t Add(uint16_t leaf, const Bytes& data);
  Bytes Finish() const;

 private:
  std::vector<Bytes> records_;
};

// A CodeView area: subsections and the directory after them.
class CodeView {
 public:
  CodeView& Add(uint16_t type, uint16_t module, const Bytes& data);
  Bytes Finish() const;

 private:
  struct Entry {
    uint16_t type;
    uint16_t module;
    Bytes data;
  };
  std::vector<Entry> entries_;
};

struct CoffSymbolLayout {
  std::string name;
  uint32_t value = 0;
  int16_t section = 1;
  uint8_t storageClass = 2;
  uint8_t auxiliary = 0;
};

struct ImportLayout {
  std::string dll;
  std::vector<std::string> functions;
};

// The image: .text at RVA 0x1000, .data at 0x2000, .rdata at 0x3000, .idata at 0x4000 and,
// when asked, .debug at 0x5000. The debug directory (one CodeView entry, and a misc entry with
// a name when one is given) lies in .debug or in .rdata.
struct ImageLayout {
  uint32_t imageBase = 0x400000;
  Bytes text;          // code, 0x1000 bytes at most
  Bytes codeView;      // empty: no CodeView entry
  int codeViewEntries = 1;  // directory entries naming it
  bool debugSection = false;
  std::string miscName;
  std::vector<CoffSymbolLayout> symbols;
  bool noSymbolTable = false;
  std::vector<ImportLayout> imports;
  uint16_t subsystem = 3;
  uint32_t entryRva = 0x1000;
};
std::vector<uint8_t> BuildImage(const ImageLayout& layout);

}  // namespace mirel::debugger::testing
