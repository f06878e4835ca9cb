/*
 * Serializes a Program's modules, procedures, locals, data, line tables and types into one
 * CodeView block, using one Writer per call. Run writes the signature and a placeholder, then
 * emits every subsection through Subsection, which pads to four bytes, sets start_ and records a
 * directory entry. Offsets written inside a subsection count from start_. Symbols queues a
 * Reference for each local procedure and local data record, and StaticReferences turns them into
 * records, so it must be written after all module symbol subsections. The directory goes last, and
 * its offset is patched into bytes 4 to 7.
 */
#include "votsys/codeview/codeview_writer.h"

#include <filesystem>

#include "votsys/codeview/byte_writer.h"

namespace mirel::votsys::cv {
namespace {

constexpr std::uint16_t kModule = 0x120;
constexpr std::uint16_t kAlignedSymbols = 0x125;
constexpr std::uint16_t kSourceModule = 0x127;
constexpr std::uint16_t kGlobalSymbols = 0x129;
constexpr std::uint16_t kGlobalTypes = 0x12B;
constexpr std::uint16_t kStaticSymbols = 0x134;
// The module field of subsections that belong to no module. Modules are numbered from 1.
constexpr std::uint16_t kNoModule = 0xFFFF;

constexpr std::uint16_t kRegister = 0x0002;
constexpr std::uint16_t kConstant = 0x0003;
constexpr std::uint16_t kEnd = 0x0006;
constexpr std::uint16_t kFrameRelative = 0x0200;
constexpr std::uint16_t kLocalData = 0x0201;
constexpr std::uint16_t kGlobalData = 0x0202;
constexpr std::uint16_t kLocalProcedure = 0x0204;
constexpr std::uint16_t kGlobalProcedure = 0x0205;
constexpr std::uint16_t kProcedureReference = 0x0400;
constexpr std::uint16_t kDataReference = 0x0401;
constexpr std::uint16_t kStringConstantType = 0x0003;
constexpr std::uint16_t kCountedString = 0x8010;

// Written as 2+2+4+4 = 12 bytes, the entry size that Run puts in the directory header.
struct DirectoryEntry {
  std::uint16_t type;
  std::uint16_t module;
  std::uint32_t offset;
  std::uint32_t size;
};

struct Reference {
  std::uint16_t kind;
  std::uint16_t module;
  std::uint32_t offset;  // of the symbol in its module's aligned-symbol subsection
};

class Writer {
 public:
  // code_base_ is the virtual address where the code starts. code_section_ is the section number
  // holding it, counted from 1, as Data's sections()[section - 1] also assumes.
  Writer(const Program& program, const PeImage& image)
      : program_(program),
        image_(image),
        code_base_(image.image_base() + image.base_of_code()),
        code_section_(static_cast<std::uint16_t>(image.SectionOfRva(image.base_of_code()))) {}

  std::vector<std::uint8_t> Run() {
    out_.Bytes("NB09");
    out_.U32(0);  // the directory's offset, once known
    std::uint16_t count = static_cast<std::uint16_t>(program_.modules.size());
    // Every module record comes first, then each module's symbols and lines. Module m is
    // program_.modules[m - 1].
    for (std::uint16_t m = 1; m <= count; ++m)
      Subsection(kModule, m, [&] { ModuleRecord(program_.modules[m - 1]); });
    for (std::uint16_t m = 1; m <= count; ++m) {
      Subsection(kAlignedSymbols, m, [&] { Symbols(program_.modules[m - 1], m); });
      Subsection(kSourceModule, m, [&] { Lines(program_.modules[m - 1]); });
    }
    Subsection(kGlobalSymbols, kNoModule, [&] { GlobalSymbols(); });
    Subsection(kGlobalTypes, kNoModule, [&] { Types(); });
    Subsection(kStaticSymbols, kNoModule, [&] { StaticReferences(); });
    out_.ZeroPad();
    // The directory starts at the four-aligned end of the data. Its header is 16 bytes (2+2+4+4+4)
    // and each entry is 12 bytes.
    out_.Patch32(4, static_cast<std::uint32_t>(out_.size()));
    out_.U16(16);
    out_.U16(12);
    out_.U32(static_cast<std::uint32_t>(directory_.size()));
    out_.U32(0);
    out_.U32(0);
    for (const DirectoryEntry& entry : directory_) {
      out_.U16(entry.type);
      out_.U16(entry.module);
      out_.U32(entry.offset);
      out_.U32(entry.size);
    }
    return out_.bytes();
  }

 private:
  template <typename Body>
  void Subsection(std::uint16_t type, std::uint16_t module, Body body) {
    // Padding comes before start_, so a subsection's recorded size leaves out the alignment bytes.
    out_.ZeroPad();
    start_ = out_.size();
    body();
    directory_.push_back({type, module, static_cast<std::uint32_t>(start_),
                          static_cast<std::uint32_t>(out_.size() - start_)});
  }

  std::uint32_t CodeOffset(std::uint32_t address) const { return address - code_base_; }

  // A module without code (data only) gets an empty range at the start of the code.
  std::pair<std::uint32_t, std::uint32_t> CodeRange(const Module& module) const {
    // A data-only module such as one with start == end == 0x401000 gets {0, 0}.
    if (module.end <= module.start) return {0, 0};
    return {CodeOffset(module.start), CodeOffset(module.end)};
  }

  void ModuleRecord(const Module& module) {
    out_.U16(0);       // overlay
    out_.U16(0);       // library
    out_.U16(1);       // one segment descriptor
    out_.U16(0x5643);  // style "CV"
    out_.U16(code_section_);
    out_.U16(0);
    auto [start, end] = CodeRange(module);
    out_.U32(start);
    // The module record stores a length, while Lines stores the end offset.
    out_.U32(end - start);
    out_.Name(ShortEnough(module.name));
  }

  // A counted name holds at most 255 characters: a longer path is given by its file name.
  static std::string ShortEnough(const std::string& path) {
    // A 300-character path is reduced to its file name, which is itself cut at 255 characters.
    return path.size() <= 255 ? path
                              : std::filesystem::path(path).filename().string().substr(0, 255);
  }

  // Starts a symbol record; EndRecord pads it to four bytes and sets its length.
  std::size_t BeginRecord(std::uint16_t type) {
    std::size_t at = out_.size();
    // Placeholder for the record length, which EndRecord fills in.
    out_.U16(0);
    out_.U16(type);
    return at;
  }

  void EndRecord(std::size_t at) {
    out_.ZeroPad();
    // The length excludes its own two bytes. A 4-byte header plus 8 bytes of body gives 10.
    out_.Patch16(at, static_cast<std::uint32_t>(out_.size() - at - 2));
  }

  void Data(std::uint16_t kind, const DataSymbol& symbol, std::uint16_t module) {
    // Turns the virtual address into an RVA, then into an offset inside the section that contains
    // it.
    std::uint32_t rva = symbol.address - image_.image_base();
    int section = image_.SectionOfRva(rva);
    // The reference offset is taken before BeginRecord, so it points at the record's length field
    // within the current subsection.
    if (kind == kLocalData)
      references_.push_back(
          {kDataReference, module, static_cast<std::uint32_t>(out_.size() - start_)});
    std::size_t at = BeginRecord(kind);
    out_.U32(rva - image_.sections()[section - 1].virtual_address);
    out_.U16(static_cast<std::uint32_t>(section));
    out_.U16(symbol.type);
    out_.Name(symbol.name);
    EndRecord(at);
  }

  void Symbols(const Module& module, std::uint16_t m) {
    // The signature word counts toward every offset measured from start_.
    out_.U32(1);  // signature
    for (const Procedure& procedure : module.procedures) {
      // Only non-global procedures are listed in the static symbol subsection.
      if (!procedure.global)
        references_.push_back(
            {kProcedureReference, m, static_cast<std::uint32_t>(out_.size() - start_)});
      std::size_t at = BeginRecord(procedure.global ? kGlobalProcedure : kLocalProcedure);
      out_.U32(0);  // parent
      // Remembered so that the end field can be set to the offset of this procedure's end record
      // once its locals and statics are written.
      std::size_t end_field = out_.size();
      out_.U32(0);  // end, once known
      out_.U32(0);  // next
      out_.U32(procedure.length);
      out_.U32(procedure.debug_start);
      out_.U32(procedure.debug_end);
      out_.U32(CodeOffset(procedure.start));
      out_.U16(code_section_);
      out_.U16(procedure.type);
      out_.U8(0);  // flags
      out_.Name(procedure.name);
      EndRecord(at);
      for (const Local& local : procedure.locals) {
        std::size_t local_at = BeginRecord(local.in_register ? kRegister : kFrameRelative);
        if (local.in_register) {
          out_.U16(local.type);
          out_.U16(static_cast<std::uint32_t>(local.value));
        } else {
          out_.U32(static_cast<std::uint32_t>(local.value));
          out_.U16(local.type);
        }
        out_.Name(local.name);
        EndRecord(local_at);
      }
      for (const DataSymbol& data : procedure.statics) Data(kLocalData, data, m);
      // Set just before the end record is written, so the field points exactly at it.
      out_.Patch32(end_field, static_cast<std::uint32_t>(out_.size() - start_));
      EndRecord(BeginRecord(kEnd));
    }
    for (const DataSymbol& data : module.statics) Data(kLocalData, data, m);
    for (const StringConstant& constant : module.constants) {
      std::size_t at = BeginRecord(kConstant);
      out_.U16(kStringConstantType);
      out_.U16(kCountedString);
      out_.U16(static_cast<std::uint32_t>(constant.value.size()));
      out_.Bytes(constant.value);
      out_.Name(constant.name);
      EndRecord(at);
    }
  }

  void Lines(const Module& module) {
    std::vector<const SourceFile*> files;
    // Files without ranges are dropped, so the count and the offset table cover only files with
    // line data.
    for (const SourceFile& file : module.files)
      if (!file.ranges.empty()) files.push_back(&file);
    out_.U16(static_cast<std::uint32_t>(files.size()));
    out_.U16(1);
    std::size_t file_offsets = out_.size();
    // One offset per file, each patched when that file's block begins.
    for (std::size_t i = 0; i < files.size(); ++i) out_.U32(0);
    auto [start, end] = CodeRange(module);
    out_.U32(start);
    out_.U32(end);
    out_.U16(code_section_);
    out_.ZeroPad();
    for (std::size_t i = 0; i < files.size(); ++i) {
      const SourceFile& file = *files[i];
      // Offsets count from the start of the subsection.
      out_.Patch32(file_offsets + 4 * i, static_cast<std::uint32_t>(out_.size() - start_));
      out_.U16(static_cast<std::uint32_t>(file.ranges.size()));
      out_.U16(0);
      std::size_t block_offsets = out_.size();
      // One placeholder per range, each patched when that range's line block begins.
      for (std::size_t r = 0; r < file.ranges.size(); ++r) out_.U32(0);
      for (const LineRange& range : file.ranges) {
        out_.U32(CodeOffset(range.start));
        out_.U32(CodeOffset(range.end));
      }
      out_.Name(file.name);
      out_.ZeroPad();
      for (std::size_t r = 0; r < file.ranges.size(); ++r) {
        const LineRange& range = file.ranges[r];
        out_.Patch32(block_offsets + 4 * r, static_cast<std::uint32_t>(out_.size() - start_));
        out_.U16(code_section_);
        out_.U16(static_cast<std::uint32_t>(range.rows.size()));
        // All addresses come first, then all line numbers, so the 16-bit lines may leave the block
        // unaligned until ZeroPad.
        for (const LineRow& row : range.rows) out_.U32(CodeOffset(row.address));
        for (const LineRow& row : range.rows) out_.U16(row.line);
        out_.ZeroPad();
      }
    }
  }

  // Global and static symbol subsections open with a 16-byte header whose second word is the
  // size of the symbols that follow it.
  template <typename Body>
  void SymbolTable(Body body) {
    out_.U16(0);  // no name hash
    out_.U16(0);  // no address hash
    std::size_t size_field = out_.size();
    out_.U32(0);
    out_.U32(0);
    out_.U32(0);
    body();
    // SymbolTable forms the whole subsection body from start_, so subtracting 16 leaves only the
    // symbols after the header.
    out_.Patch32(size_field, static_cast<std::uint32_t>(out_.size() - start_ - 16));
  }

  void GlobalSymbols() {
    SymbolTable([&] {
      // Global data uses kGlobalData, so Data queues no reference for these.
      for (const DataSymbol& data : program_.globals) Data(kGlobalData, data, kNoModule);
    });
  }

  void StaticReferences() {
    SymbolTable([&] {
      // references_ is complete only after every module's Symbols has run.
      for (const Reference& reference : references_) {
        std::size_t at = BeginRecord(reference.kind);
        out_.U32(0);  // checksum
        out_.U32(reference.offset);
        out_.U16(reference.module);
        EndRecord(at);
      }
    });
  }

  void Types() {
    out_.U32(1);  // flags
    out_.U32(static_cast<std::uint32_t>(program_.types.size()));
    // Each type's offset counts from the first record. Records of 8 and 12 bytes get offsets 0 and
    // 8.
    std::uint32_t offset = 0;
    for (const auto& record : program_.types) {
      out_.U32(offset);
      offset += static_cast<std::uint32_t>(record.size());
    }
    for (const auto& record : program_.types) out_.Bytes(record);
  }

  const Program& program_;
  const PeImage& image_;
  std::uint32_t code_base_;
  std::uint16_t code_section_;
  ByteWriter out_;
  std::size_t start_ = 0;  // of the subsection being written
  std::vector<DirectoryEntry> directory_;
  std::vector<Reference> references_;
};

}  // namespace

// A fresh Writer for each call, because its output, directory and references build up as it runs.
std::vector<std::uint8_t> WriteCodeView(const Program& program, const PeImage& image) {
  return Writer(program, image).Run();
}

}  // namespace mirel::votsys::cv
